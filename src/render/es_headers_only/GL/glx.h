#error "the renderer is to build from the OpenGL ES 3.0 headers alone; <GL/glx.h> is desktop only"
