#include "JMHeightfieldShape.h"

namespace zelo {

size_t JMHeightfieldShape::sampleSize(int type) {
  switch (type) {
    case PHY_FLOAT: return sizeof(float);
    case PHY_DOUBLE: return sizeof(double);
    case PHY_INTEGER: return sizeof(int32_t);
    case PHY_SHORT: return sizeof(int16_t);
    case PHY_UCHAR: return 1;
    default: return 0;  // fixed-point samples are not read by the heightfield
  }
}

} // namespace zelo
