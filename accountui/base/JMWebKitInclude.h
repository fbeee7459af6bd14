#pragma once
// WebKitGTK for the account screens. The engine's jsc/JSCClass.h, on this
// library's include path, shadows WebKit's <jsc/JSCClass.h>: WebKit's is
// taken by its full name first, as jsc.h itself would include it.
#define __JSC_H_INSIDE__
#include <webkitgtk-4.1/jsc/JSCClass.h>
#undef __JSC_H_INSIDE__
#include <webkit2/webkit2.h>
