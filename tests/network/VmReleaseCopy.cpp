// Releasing a script context destroys JavaScriptCore's VM, which releases
// shared pointers of its own through this program's copy of the standard
// library's reference count. The library is built without RTTI, so UBSan's
// vptr check would take those objects for bad ones. This copy is compiled
// without that check and, linked before the libraries, is the one used.
#include <memory>

template class std::_Sp_counted_base<__gnu_cxx::_S_atomic>;
