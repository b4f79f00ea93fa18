#pragma once
// GL entry points: epoxy resolves them at run time on the desktop; the browser build (QV_GLES)
// links WebGL 2 directly, so only what GLES 3.0 declares may be called.
#if defined(QV_GLES)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
