#include "_QueryBase.h"

namespace zelo {

bool _QueryBase::run(Curl&) { return true; }

} // namespace zelo
