#pragma once
// WebKitGTK for the pay screens. On this library's include path the
// engine's own jsc/JSCClass.h shadows WebKit's <jsc/JSCClass.h>, so WebKit's
// is taken by its full name first (as jsc.h itself would include it); the
// engine's header then only adds its declarations in namespace zelo.
#define __JSC_H_INSIDE__
#include <webkitgtk-4.1/jsc/JSCClass.h>
#undef __JSC_H_INSIDE__
#include <webkit2/webkit2.h>
