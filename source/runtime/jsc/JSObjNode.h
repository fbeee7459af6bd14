#pragma once
// The second base of most bound classes: a list node with an id.
#include "JMListNode.h"

namespace zelo {

class JSObjNode : public JMListNode {};

} // namespace zelo
