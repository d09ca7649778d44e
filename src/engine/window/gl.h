// The one way to reach OpenGL: libepoxy loads every entry point. Include this
// (or <epoxy/gl.h>) before any SDL OpenGL header.
#pragma once

#include <epoxy/gl.h>
