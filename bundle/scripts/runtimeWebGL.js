// The WebGL 1 context of the browser-like layer: canvas.getContext('webgl')
// answers an object with the WebGL 1 interface that writes the GL command
// stream into a root command encoder registered on "zelogl".
//
// State queries are answered from the context's own shadow of the GL state,
// because in thread mode 2 the GL runs on another thread and the commands of
// the current frame have not run yet. Only what lives in the GL itself is
// asked synchronously through "zelogl": shader and program status and logs,
// active uniforms and attributes, limits, and readPixels.
(function (global) {
  'use strict';

  var GL = {
    DEPTH_BUFFER_BIT: 0x100, STENCIL_BUFFER_BIT: 0x400, COLOR_BUFFER_BIT: 0x4000,
    POINTS: 0, LINES: 1, LINE_LOOP: 2, LINE_STRIP: 3, TRIANGLES: 4, TRIANGLE_STRIP: 5,
    TRIANGLE_FAN: 6, ZERO: 0, ONE: 1, SRC_COLOR: 0x300, ONE_MINUS_SRC_COLOR: 0x301,
    SRC_ALPHA: 0x302, ONE_MINUS_SRC_ALPHA: 0x303, DST_ALPHA: 0x304, ONE_MINUS_DST_ALPHA: 0x305,
    DST_COLOR: 0x306, ONE_MINUS_DST_COLOR: 0x307, SRC_ALPHA_SATURATE: 0x308,
    FUNC_ADD: 0x8006, BLEND_EQUATION: 0x8009, BLEND_EQUATION_RGB: 0x8009,
    BLEND_EQUATION_ALPHA: 0x883D, FUNC_SUBTRACT: 0x800A, FUNC_REVERSE_SUBTRACT: 0x800B,
    BLEND_DST_RGB: 0x80C8, BLEND_SRC_RGB: 0x80C9, BLEND_DST_ALPHA: 0x80CA, BLEND_SRC_ALPHA: 0x80CB,
    CONSTANT_COLOR: 0x8001, ONE_MINUS_CONSTANT_COLOR: 0x8002, CONSTANT_ALPHA: 0x8003,
    ONE_MINUS_CONSTANT_ALPHA: 0x8004, BLEND_COLOR: 0x8005, ARRAY_BUFFER: 0x8892,
    ELEMENT_ARRAY_BUFFER: 0x8893, ARRAY_BUFFER_BINDING: 0x8894,
    ELEMENT_ARRAY_BUFFER_BINDING: 0x8895, STREAM_DRAW: 0x88E0, STATIC_DRAW: 0x88E4,
    DYNAMIC_DRAW: 0x88E8, BUFFER_SIZE: 0x8764, BUFFER_USAGE: 0x8765,
    CURRENT_VERTEX_ATTRIB: 0x8626, FRONT: 0x404, BACK: 0x405, FRONT_AND_BACK: 0x408,
    CULL_FACE: 0xB44, BLEND: 0xBE2, DITHER: 0xBD0, STENCIL_TEST: 0xB90, DEPTH_TEST: 0xB71,
    SCISSOR_TEST: 0xC11, POLYGON_OFFSET_FILL: 0x8037, SAMPLE_ALPHA_TO_COVERAGE: 0x809E,
    SAMPLE_COVERAGE: 0x80A0, NO_ERROR: 0, INVALID_ENUM: 0x500, INVALID_VALUE: 0x501,
    INVALID_OPERATION: 0x502, OUT_OF_MEMORY: 0x505, CW: 0x900, CCW: 0x901,
    LINE_WIDTH: 0xB21, ALIASED_POINT_SIZE_RANGE: 0x846D, ALIASED_LINE_WIDTH_RANGE: 0x846E,
    CULL_FACE_MODE: 0xB45, FRONT_FACE: 0xB46, DEPTH_RANGE: 0xB70, DEPTH_WRITEMASK: 0xB72,
    DEPTH_CLEAR_VALUE: 0xB73, DEPTH_FUNC: 0xB74, STENCIL_CLEAR_VALUE: 0xB91,
    STENCIL_FUNC: 0xB92, STENCIL_FAIL: 0xB94, STENCIL_PASS_DEPTH_FAIL: 0xB95,
    STENCIL_PASS_DEPTH_PASS: 0xB96, STENCIL_REF: 0xB97, STENCIL_VALUE_MASK: 0xB93,
    STENCIL_WRITEMASK: 0xB98, VIEWPORT: 0xBA2, SCISSOR_BOX: 0xC10,
    COLOR_CLEAR_VALUE: 0xC22, COLOR_WRITEMASK: 0xC23, UNPACK_ALIGNMENT: 0xCF5,
    PACK_ALIGNMENT: 0xD05, MAX_TEXTURE_SIZE: 0xD33, MAX_VIEWPORT_DIMS: 0xD3A,
    SUBPIXEL_BITS: 0xD50, RED_BITS: 0xD52, GREEN_BITS: 0xD53, BLUE_BITS: 0xD54,
    ALPHA_BITS: 0xD55, DEPTH_BITS: 0xD56, STENCIL_BITS: 0xD57, TEXTURE_BINDING_2D: 0x8069,
    DONT_CARE: 0x1100, FASTEST: 0x1101, NICEST: 0x1102, GENERATE_MIPMAP_HINT: 0x8192,
    BYTE: 0x1400, UNSIGNED_BYTE: 0x1401, SHORT: 0x1402, UNSIGNED_SHORT: 0x1403, INT: 0x1404,
    UNSIGNED_INT: 0x1405, FLOAT: 0x1406, DEPTH_COMPONENT: 0x1902, ALPHA: 0x1906, RGB: 0x1907,
    RGBA: 0x1908, LUMINANCE: 0x1909, LUMINANCE_ALPHA: 0x190A,
    UNSIGNED_SHORT_4_4_4_4: 0x8033, UNSIGNED_SHORT_5_5_5_1: 0x8034,
    UNSIGNED_SHORT_5_6_5: 0x8363, FRAGMENT_SHADER: 0x8B30, VERTEX_SHADER: 0x8B31,
    MAX_VERTEX_ATTRIBS: 0x8869, MAX_VERTEX_UNIFORM_VECTORS: 0x8DFB,
    MAX_VARYING_VECTORS: 0x8DFC, MAX_COMBINED_TEXTURE_IMAGE_UNITS: 0x8B4D,
    MAX_VERTEX_TEXTURE_IMAGE_UNITS: 0x8B4C, MAX_TEXTURE_IMAGE_UNITS: 0x8872,
    MAX_FRAGMENT_UNIFORM_VECTORS: 0x8DFD, SHADER_TYPE: 0x8B4F, DELETE_STATUS: 0x8B80,
    LINK_STATUS: 0x8B82, VALIDATE_STATUS: 0x8B83, ATTACHED_SHADERS: 0x8B85,
    ACTIVE_UNIFORMS: 0x8B86, ACTIVE_ATTRIBUTES: 0x8B89, SHADING_LANGUAGE_VERSION: 0x8B8C,
    CURRENT_PROGRAM: 0x8B8D, NEVER: 0x200, LESS: 0x201, EQUAL: 0x202, LEQUAL: 0x203,
    GREATER: 0x204, NOTEQUAL: 0x205, GEQUAL: 0x206, ALWAYS: 0x207, KEEP: 0x1E00,
    REPLACE: 0x1E01, INCR: 0x1E02, DECR: 0x1E03, INVERT: 0x150A, INCR_WRAP: 0x8507,
    DECR_WRAP: 0x8508, VENDOR: 0x1F00, RENDERER: 0x1F01, VERSION: 0x1F02, NEAREST: 0x2600,
    LINEAR: 0x2601, NEAREST_MIPMAP_NEAREST: 0x2700, LINEAR_MIPMAP_NEAREST: 0x2701,
    NEAREST_MIPMAP_LINEAR: 0x2702, LINEAR_MIPMAP_LINEAR: 0x2703, TEXTURE_MAG_FILTER: 0x2800,
    TEXTURE_MIN_FILTER: 0x2801, TEXTURE_WRAP_S: 0x2802, TEXTURE_WRAP_T: 0x2803,
    TEXTURE_2D: 0xDE1, TEXTURE: 0x1702, TEXTURE_CUBE_MAP: 0x8513,
    TEXTURE_BINDING_CUBE_MAP: 0x8514, TEXTURE_CUBE_MAP_POSITIVE_X: 0x8515,
    TEXTURE_CUBE_MAP_NEGATIVE_X: 0x8516, TEXTURE_CUBE_MAP_POSITIVE_Y: 0x8517,
    TEXTURE_CUBE_MAP_NEGATIVE_Y: 0x8518, TEXTURE_CUBE_MAP_POSITIVE_Z: 0x8519,
    TEXTURE_CUBE_MAP_NEGATIVE_Z: 0x851A, MAX_CUBE_MAP_TEXTURE_SIZE: 0x851C,
    TEXTURE0: 0x84C0, ACTIVE_TEXTURE: 0x84E0, REPEAT: 0x2901, CLAMP_TO_EDGE: 0x812F,
    MIRRORED_REPEAT: 0x8370, FLOAT_VEC2: 0x8B50, FLOAT_VEC3: 0x8B51, FLOAT_VEC4: 0x8B52,
    INT_VEC2: 0x8B53, INT_VEC3: 0x8B54, INT_VEC4: 0x8B55, BOOL: 0x8B56, BOOL_VEC2: 0x8B57,
    BOOL_VEC3: 0x8B58, BOOL_VEC4: 0x8B59, FLOAT_MAT2: 0x8B5A, FLOAT_MAT3: 0x8B5B,
    FLOAT_MAT4: 0x8B5C, SAMPLER_2D: 0x8B5E, SAMPLER_CUBE: 0x8B60,
    VERTEX_ATTRIB_ARRAY_ENABLED: 0x8622, VERTEX_ATTRIB_ARRAY_SIZE: 0x8623,
    VERTEX_ATTRIB_ARRAY_STRIDE: 0x8624, VERTEX_ATTRIB_ARRAY_TYPE: 0x8625,
    VERTEX_ATTRIB_ARRAY_NORMALIZED: 0x886A, VERTEX_ATTRIB_ARRAY_POINTER: 0x8645,
    VERTEX_ATTRIB_ARRAY_BUFFER_BINDING: 0x889F, COMPILE_STATUS: 0x8B81, LOW_FLOAT: 0x8DF0,
    MEDIUM_FLOAT: 0x8DF1, HIGH_FLOAT: 0x8DF2, LOW_INT: 0x8DF3, MEDIUM_INT: 0x8DF4,
    HIGH_INT: 0x8DF5, FRAMEBUFFER: 0x8D40, RENDERBUFFER: 0x8D41, RGBA4: 0x8056,
    RGB5_A1: 0x8057, RGB565: 0x8D62, DEPTH_COMPONENT16: 0x81A5, STENCIL_INDEX8: 0x8D48,
    DEPTH_STENCIL: 0x84F9, RENDERBUFFER_WIDTH: 0x8D42, RENDERBUFFER_HEIGHT: 0x8D43,
    RENDERBUFFER_INTERNAL_FORMAT: 0x8D44, COLOR_ATTACHMENT0: 0x8CE0,
    DEPTH_ATTACHMENT: 0x8D00, STENCIL_ATTACHMENT: 0x8D20, DEPTH_STENCIL_ATTACHMENT: 0x821A,
    NONE: 0, FRAMEBUFFER_COMPLETE: 0x8CD5, FRAMEBUFFER_BINDING: 0x8CA6,
    RENDERBUFFER_BINDING: 0x8CA7, MAX_RENDERBUFFER_SIZE: 0x84E8,
    INVALID_FRAMEBUFFER_OPERATION: 0x506, UNPACK_FLIP_Y_WEBGL: 0x9240,
    UNPACK_PREMULTIPLY_ALPHA_WEBGL: 0x9241, CONTEXT_LOST_WEBGL: 0x9242,
    UNPACK_COLORSPACE_CONVERSION_WEBGL: 0x9243, BROWSER_DEFAULT_WEBGL: 0x9244
  };

  // ---- the command encoder ----------------------------------------------------
  // Word 0 counts the words in use, itself included; the flush takes words
  // 1 .. word0-1 every frame and sets word 0 back to 1.
  var encoder = null;
  function Encoder() {
    this.grow(1 << 16);
  }
  Encoder.prototype.grow = function (words) {
    var old = this.words;
    var buffer = new ArrayBuffer(words * 4);
    this.words = new Int32Array(buffer);
    this.floats = new Float32Array(buffer);
    this.bytes = new Uint8Array(buffer);
    if (old) this.words.set(old.subarray(0, old[0]));
    else this.words[0] = 1;
    this.ref = webglPlus.createArrayBufferRef(this.words, 1, false, 0);
    zelogl.setRootCommandEncoder(this.ref.id);
  };
  Encoder.prototype.room = function (words) {
    var need = this.words[0] + words;
    if (need <= this.words.length) return;
    var size = this.words.length * 2;
    while (size < need) size *= 2;
    this.grow(size);
  };
  Encoder.prototype.op = function (code, count) {
    this.room(count + 1);
    this.words[this.words[0]++] = code;
  };
  Encoder.prototype.i = function (v) { this.words[this.words[0]++] = v | 0; };
  Encoder.prototype.f = function (v) { this.floats[this.words[0]++] = +v; };
  // A block after its length word; padded to whole words.
  Encoder.prototype.block = function (bytes) {
    var at = this.words[0] * 4;
    this.bytes.set(bytes, at);
    this.words[0] += (bytes.length + 3) >> 2;
  };
  function bytesOf(data) {
    if (data instanceof ArrayBuffer) return new Uint8Array(data);
    if (ArrayBuffer.isView(data)) return new Uint8Array(data.buffer, data.byteOffset, data.byteLength);
    if (Array.isArray(data)) return new Uint8Array(new Float32Array(data).buffer);
    return null;
  }
  function utf8(text) {
    var s = unescape(encodeURIComponent(String(text)));
    var out = new Uint8Array(s.length + 1);
    for (var i = 0; i < s.length; i++) out[i] = s.charCodeAt(i);
    return out;
  }

  // ---- script objects of the context ----------------------------------------------
  var nextId = 1;
  var nextLocation = 1;
  function WebGLObject() { this._id = nextId++; this._deleted = false; }
  function WebGLBuffer() { WebGLObject.call(this); this._size = 0; this._usage = GL.STATIC_DRAW; }
  function WebGLTexture() { WebGLObject.call(this); }
  function WebGLFramebuffer() { WebGLObject.call(this); }
  function WebGLRenderbuffer() { WebGLObject.call(this); }
  function WebGLShader(type) {
    WebGLObject.call(this); this._type = type; this._source = ''; this._compiled = null;
  }
  function WebGLProgram() {
    WebGLObject.call(this); this._shaders = {}; this._bound = {}; this._linked = false;
    this._vs = ''; this._fs = ''; this._uniforms = null; this._attribs = {};
  }
  function WebGLUniformLocation(program, name) {
    this._id = nextLocation++; this._program = program; this._name = name;
  }
  function WebGLActiveInfo(info) { this.name = info.name; this.size = info.size; this.type = info.type; }
  function WebGLShaderPrecisionFormat(p) {
    this.rangeMin = p.rangeMin; this.rangeMax = p.rangeMax; this.precision = p.precision;
  }
  global.WebGLBuffer = WebGLBuffer; global.WebGLTexture = WebGLTexture;
  global.WebGLFramebuffer = WebGLFramebuffer; global.WebGLRenderbuffer = WebGLRenderbuffer;
  global.WebGLShader = WebGLShader; global.WebGLProgram = WebGLProgram;
  global.WebGLUniformLocation = WebGLUniformLocation; global.WebGLActiveInfo = WebGLActiveInfo;
  global.WebGLShaderPrecisionFormat = WebGLShaderPrecisionFormat;

  function id(object) { return object && !object._deleted ? object._id : 0; }

  // ---- the context --------------------------------------------------------------------
  function WebGLRenderingContext(canvas) {
    this.canvas = canvas;
    this._error = 0;
    this._limits = {};
    var w = canvas.width, h = canvas.height;
    this._state = {
      viewport: [0, 0, w, h], scissor: [0, 0, w, h], clearColor: [0, 0, 0, 0], clearDepth: 1,
      clearStencil: 0, enabled: {}, program: null, arrayBuffer: null, elementBuffer: null,
      framebuffer: null, renderbuffer: null, activeTexture: GL.TEXTURE0, textures: {},
      blendFunc: [GL.ONE, GL.ZERO, GL.ONE, GL.ZERO], blendEquation: [GL.FUNC_ADD, GL.FUNC_ADD],
      blendColor: [0, 0, 0, 0], depthFunc: GL.LESS, depthMask: true,
      colorMask: [true, true, true, true], cullFace: GL.BACK, frontFace: GL.CCW,
      depthRange: [0, 1], lineWidth: 1, pixelStore: {}, attribs: {}
    };
    this._state.enabled[GL.DITHER] = true;
    if (!encoder) encoder = new Encoder();
    encoder.op(262, 4); encoder.i(0); encoder.i(0); encoder.i(w); encoder.i(h);
    encoder.op(220, 4); encoder.i(0); encoder.i(0); encoder.i(w); encoder.i(h);
  }
  var P = WebGLRenderingContext.prototype;
  for (var name in GL) { P[name] = GL[name]; WebGLRenderingContext[name] = GL[name]; }
  global.WebGLRenderingContext = WebGLRenderingContext;

  Object.defineProperty(P, 'drawingBufferWidth', { get: function () { return this.canvas.width; } });
  Object.defineProperty(P, 'drawingBufferHeight', { get: function () { return this.canvas.height; } });

  function emit(code) {
    var n = arguments.length - 1;
    encoder.op(code, n);
    for (var i = 1; i <= n; i++) encoder.i(arguments[i]);
  }
  function emitF(code) {
    var n = arguments.length - 1;
    encoder.op(code, n);
    for (var i = 1; i <= n; i++) encoder.f(arguments[i]);
  }
  // An opcode, its integer words, then a length word and the block.
  function emitBlock(code, ints, bytes) {
    encoder.op(code, ints.length + 1 + ((bytes.length + 3) >> 2));
    for (var i = 0; i < ints.length; i++) encoder.i(ints[i]);
    encoder.i(bytes.length);
    encoder.block(bytes);
  }

  P.getContextAttributes = function () {
    return { alpha: true, depth: true, stencil: true, antialias: false,
             premultipliedAlpha: true, preserveDrawingBuffer: false };
  };
  P.isContextLost = function () { return false; };
  P.getSupportedExtensions = function () { return []; };
  P.getExtension = function () { return null; };
  P.getError = function () { var e = this._error; this._error = 0; return e; };
  P._fail = function (code) { if (!this._error) this._error = code; };

  // ---- state ----------------------------------------------------------------------
  P.activeTexture = function (t) { this._state.activeTexture = t; emit(132, t); };
  P.blendColor = function (r, g, b, a) { this._state.blendColor = [r, g, b, a]; emitF(140, r, g, b, a); };
  P.blendEquation = function (m) { this._state.blendEquation = [m, m]; emit(141, m); };
  P.blendEquationSeparate = function (c, a) { this._state.blendEquation = [c, a]; emit(142, c, a); };
  P.blendFunc = function (s, d) { this._state.blendFunc = [s, d, s, d]; emit(143, s, d); };
  P.blendFuncSeparate = function (sc, dc, sa, da) {
    this._state.blendFunc = [sc, dc, sa, da]; emit(144, sc, dc, sa, da);
  };
  P.clear = function (mask) { emit(149, mask); };
  P.clearColor = function (r, g, b, a) { this._state.clearColor = [r, g, b, a]; emitF(150, r, g, b, a); };
  P.clearDepth = function (d) { this._state.clearDepth = d; emitF(151, d); };
  P.clearStencil = function (s) { this._state.clearStencil = s; emit(152, s); };
  P.colorMask = function (r, g, b, a) {
    this._state.colorMask = [!!r, !!g, !!b, !!a]; emit(153, r ? 1 : 0, g ? 1 : 0, b ? 1 : 0, a ? 1 : 0);
  };
  P.cullFace = function (m) { this._state.cullFace = m; emit(163, m); };
  P.depthFunc = function (f) { this._state.depthFunc = f; emit(170, f); };
  P.depthMask = function (f) { this._state.depthMask = !!f; emit(171, f ? 1 : 0); };
  P.depthRange = function (n, f) { this._state.depthRange = [n, f]; emitF(172, n, f); };
  P.disable = function (cap) { this._state.enabled[cap] = false; emit(174, cap); };
  P.enable = function (cap) { this._state.enabled[cap] = true; emit(178, cap); };
  P.isEnabled = function (cap) { return !!this._state.enabled[cap]; };
  P.frontFace = function (m) { this._state.frontFace = m; emit(184, m); };
  P.hint = function (t, m) { emit(205, t, m); };
  P.lineWidth = function (w) { this._state.lineWidth = w; emitF(213, w); };
  P.pixelStorei = function (p, v) { this._state.pixelStore[p] = v; emit(215, p, v | 0); };
  P.polygonOffset = function (f, u) { emitF(216, f, u); };
  P.sampleCoverage = function (v, inv) { encoder.op(219, 2); encoder.f(v); encoder.i(inv ? 1 : 0); };
  P.scissor = function (x, y, w, h) { this._state.scissor = [x, y, w, h]; emit(220, x, y, w, h); };
  P.viewport = function (x, y, w, h) { this._state.viewport = [x, y, w, h]; emit(262, x, y, w, h); };
  P.stencilFunc = function (f, r, m) { emit(222, f, r, m); };
  P.stencilFuncSeparate = function (face, f, r, m) { emit(223, face, f, r, m); };
  P.stencilMask = function (m) { emit(224, m); };
  P.stencilMaskSeparate = function (face, m) { emit(225, face, m); };
  P.stencilOp = function (a, b, c) { emit(226, a, b, c); };
  P.stencilOpSeparate = function (face, a, b, c) { emit(227, face, a, b, c); };
  P.finish = function () { emit(180); };
  P.flush = function () { emit(181); };

  P._limit = function (pname) {
    if (!(pname in this._limits)) this._limits[pname] = zelogl.getParameter(pname);
    return this._limits[pname];
  };
  P.getParameter = function (pname) {
    var s = this._state;
    switch (pname) {
      case GL.VIEWPORT: return new Int32Array(s.viewport);
      case GL.SCISSOR_BOX: return new Int32Array(s.scissor);
      case GL.COLOR_CLEAR_VALUE: return new Float32Array(s.clearColor);
      case GL.BLEND_COLOR: return new Float32Array(s.blendColor);
      case GL.DEPTH_RANGE: return new Float32Array(s.depthRange);
      case GL.COLOR_WRITEMASK: return s.colorMask.slice();
      case GL.DEPTH_CLEAR_VALUE: return s.clearDepth;
      case GL.STENCIL_CLEAR_VALUE: return s.clearStencil;
      case GL.CURRENT_PROGRAM: return s.program;
      case GL.ARRAY_BUFFER_BINDING: return s.arrayBuffer;
      case GL.ELEMENT_ARRAY_BUFFER_BINDING: return s.elementBuffer;
      case GL.FRAMEBUFFER_BINDING: return s.framebuffer;
      case GL.RENDERBUFFER_BINDING: return s.renderbuffer;
      case GL.TEXTURE_BINDING_2D: return s.textures[s.activeTexture + ':2d'] || null;
      case GL.TEXTURE_BINDING_CUBE_MAP: return s.textures[s.activeTexture + ':cube'] || null;
      case GL.ACTIVE_TEXTURE: return s.activeTexture;
      case GL.BLEND_SRC_RGB: return s.blendFunc[0];
      case GL.BLEND_DST_RGB: return s.blendFunc[1];
      case GL.BLEND_SRC_ALPHA: return s.blendFunc[2];
      case GL.BLEND_DST_ALPHA: return s.blendFunc[3];
      case GL.BLEND_EQUATION_RGB: return s.blendEquation[0];
      case GL.BLEND_EQUATION_ALPHA: return s.blendEquation[1];
      case GL.DEPTH_FUNC: return s.depthFunc;
      case GL.DEPTH_WRITEMASK: return s.depthMask;
      case GL.CULL_FACE_MODE: return s.cullFace;
      case GL.FRONT_FACE: return s.frontFace;
      case GL.LINE_WIDTH: return s.lineWidth;
      case GL.UNPACK_ALIGNMENT: return s.pixelStore[pname] || 4;
      case GL.PACK_ALIGNMENT: return s.pixelStore[pname] || 4;
      case GL.UNPACK_FLIP_Y_WEBGL: case GL.UNPACK_PREMULTIPLY_ALPHA_WEBGL:
        return !!s.pixelStore[pname];
      case GL.BLEND: case GL.DEPTH_TEST: case GL.CULL_FACE: case GL.SCISSOR_TEST:
      case GL.STENCIL_TEST: case GL.DITHER: case GL.POLYGON_OFFSET_FILL:
        return !!s.enabled[pname];
      case GL.VENDOR: return 'morix';
      case GL.RENDERER: return 'morix WebGL';
      case GL.VERSION: return 'WebGL 1.0 (' + zelogl.getStringEx(GL.VERSION) + ')';
      case GL.SHADING_LANGUAGE_VERSION: return 'WebGL GLSL ES 1.0';
      case GL.MAX_VIEWPORT_DIMS: return new Int32Array(zelogl.getIntegerArrayv(pname));
      case GL.ALIASED_POINT_SIZE_RANGE: case GL.ALIASED_LINE_WIDTH_RANGE:
        return new Float32Array(zelogl.getFloatArrayv(pname));
      case GL.RED_BITS: case GL.GREEN_BITS: case GL.BLUE_BITS: case GL.ALPHA_BITS: return 8;
      case GL.DEPTH_BITS: return 24;
      case GL.STENCIL_BITS: return 8;
      default: return this._limit(pname);
    }
  };

  // ---- buffers ---------------------------------------------------------------------------
  P.createBuffer = function () { var b = new WebGLBuffer(); emit(157, b._id); return b; };
  P.deleteBuffer = function (b) {
    if (!b || b._deleted) return;
    emit(164, b._id); b._deleted = true;
    if (this._state.arrayBuffer === b) this._state.arrayBuffer = null;
    if (this._state.elementBuffer === b) this._state.elementBuffer = null;
  };
  P.isBuffer = function (b) { return b instanceof WebGLBuffer && !b._deleted; };
  P.bindBuffer = function (target, b) {
    if (target === GL.ARRAY_BUFFER) this._state.arrayBuffer = b || null;
    else this._state.elementBuffer = b || null;
    emit(135, target, id(b));
  };
  P._bound = function (target) {
    return target === GL.ARRAY_BUFFER ? this._state.arrayBuffer : this._state.elementBuffer;
  };
  P.bufferData = function (target, data, usage) {
    var b = this._bound(target);
    if (typeof data === 'number') {
      if (b) { b._size = data; b._usage = usage; }
      emit(145, target, data, usage);
      return;
    }
    var bytes = bytesOf(data);
    if (!bytes) { this._fail(GL.INVALID_VALUE); return; }
    if (b) { b._size = bytes.length; b._usage = usage; }
    emitBlock(146, [target, usage], bytes);
  };
  P.bufferSubData = function (target, offset, data) {
    var bytes = bytesOf(data);
    if (!bytes) { this._fail(GL.INVALID_VALUE); return; }
    emitBlock(147, [target, offset], bytes);
  };
  P.getBufferParameter = function (target, pname) {
    var b = this._bound(target);
    if (!b) return null;
    return pname === GL.BUFFER_SIZE ? b._size : b._usage;
  };

  // ---- textures ---------------------------------------------------------------------------
  P.createTexture = function () { var t = new WebGLTexture(); emit(162, t._id); return t; };
  P.deleteTexture = function (t) { if (t && !t._deleted) { emit(169, t._id); t._deleted = true; } };
  P.isTexture = function (t) { return t instanceof WebGLTexture && !t._deleted; };
  P.bindTexture = function (target, t) {
    this._state.textures[this._state.activeTexture + (target === GL.TEXTURE_2D ? ':2d' : ':cube')] = t || null;
    emit(138, target, id(t));
  };
  P.texParameteri = function (target, pname, v) { emit(230, target, pname, v); };
  P.texParameterf = function (target, pname, v) {
    encoder.op(229, 3); encoder.i(target); encoder.i(pname); encoder.f(v);
  };
  P.generateMipmap = function (target) { emit(185, target); };
  function pixelSource(source, gl) {
    if (source && source.width !== undefined && source.data) return source;
    if (source && typeof source._pixels === 'function') return source._pixels(gl);
    return null;
  }
  // An engine-backed image the engine uploads by its id, or -1.
  function engineImage(source, gl) {
    if (!source || typeof source._morixImageId !== 'function') return -1;
    return source._morixImageId(gl._state.pixelStore);
  }
  P.texImage2D = function (target, level, internalformat, a, b, c, d, e, f) {
    var width, height, border, format, type, pixels;
    if (arguments.length >= 9) {
      width = a; height = b; border = c; format = d; type = e; pixels = f;
    } else {
      // (target, level, internalformat, format, type, source)
      var imageId = engineImage(c, this);
      if (imageId >= 0) { emit(228, target, level, internalformat, a, b, imageId); return; }
      var src = pixelSource(c, this);
      if (!src) { this._fail(GL.INVALID_VALUE); return; }
      format = a; type = b; width = src.width; height = src.height; border = 0; pixels = src.data;
    }
    var bytes = pixels ? bytesOf(pixels) : new Uint8Array(0);
    emitBlock(265, [target, level, internalformat, width, height, border, format, type], bytes);
  };
  P.texSubImage2D = function (target, level, x, y, a, b, c, d, e) {
    var width, height, format, type, pixels;
    if (arguments.length >= 9) {
      width = a; height = b; format = c; type = d; pixels = e;
    } else {
      var imageId = engineImage(c, this);
      if (imageId >= 0) { emit(231, target, level, x, y, a, b, imageId); return; }
      var src = pixelSource(c, this);
      if (!src) { this._fail(GL.INVALID_VALUE); return; }
      format = a; type = b; width = src.width; height = src.height; pixels = src.data;
    }
    var bytes = bytesOf(pixels);
    if (!bytes) { this._fail(GL.INVALID_VALUE); return; }
    emitBlock(266, [target, level, x, y, width, height, format, type], bytes);
  };
  P.compressedTexImage2D = function (target, level, internalformat, width, height, border, data) {
    emitBlock(264, [target, level, internalformat, width, height, border], bytesOf(data));
  };
  P.copyTexImage2D = function (target, level, fmt, x, y, w, h, border) {
    emit(155, target, level, fmt, x, y, w, h, border);
  };
  P.copyTexSubImage2D = function (target, level, xo, yo, x, y, w, h) {
    emit(156, target, level, xo, yo, x, y, w, h);
  };
  P.getTexParameter = function () { return null; };

  // ---- framebuffers and renderbuffers -----------------------------------------------------
  P.createFramebuffer = function () { var f = new WebGLFramebuffer(); emit(158, f._id); return f; };
  P.deleteFramebuffer = function (f) {
    if (!f || f._deleted) return;
    emit(165, f._id); f._deleted = true;
    if (this._state.framebuffer === f) this._state.framebuffer = null;
  };
  P.isFramebuffer = function (f) { return f instanceof WebGLFramebuffer && !f._deleted; };
  P.bindFramebuffer = function (target, f) { this._state.framebuffer = f || null; emit(136, target, id(f)); };
  P.framebufferTexture2D = function (target, attachment, textarget, t, level) {
    emit(183, target, attachment, textarget, id(t), level);
  };
  P.framebufferRenderbuffer = function (target, attachment, rbtarget, r) {
    emit(182, target, attachment, rbtarget, id(r));
  };
  P.checkFramebufferStatus = function (target) {
    if (zelogl.getThreadMode() === 1) return zelogl.checkFramebufferStatusEx(target);
    return GL.FRAMEBUFFER_COMPLETE;
  };
  P.createRenderbuffer = function () { var r = new WebGLRenderbuffer(); emit(160, r._id); return r; };
  P.deleteRenderbuffer = function (r) { if (r && !r._deleted) { emit(167, r._id); r._deleted = true; } };
  P.isRenderbuffer = function (r) { return r instanceof WebGLRenderbuffer && !r._deleted; };
  P.bindRenderbuffer = function (target, r) { this._state.renderbuffer = r || null; emit(137, target, id(r)); };
  P.renderbufferStorage = function (target, fmt, w, h) { emit(218, target, fmt, w, h); };

  // ---- shaders and programs --------------------------------------------------------------
  P.createShader = function (type) { var s = new WebGLShader(type); emit(161, s._id, type); return s; };
  P.deleteShader = function (s) { if (s && !s._deleted) { emit(168, s._id); s._deleted = true; } };
  P.isShader = function (s) { return s instanceof WebGLShader && !s._deleted; };
  P.shaderSource = function (s, source) {
    s._source = String(source); s._compiled = null;
    emitBlock(221, [s._id], utf8(s._source));
  };
  P.getShaderSource = function (s) { return s._source; };
  P.compileShader = function (s) { emit(154, s._id); };
  P.getShaderParameter = function (s, pname) {
    if (pname === GL.SHADER_TYPE) return s._type;
    if (pname === GL.DELETE_STATUS) return s._deleted;
    if (pname === GL.COMPILE_STATUS) {
      if (s._compiled === null) s._compiled = zelogl.getShaderParameter(s._source, s._type, pname) === 1;
      return s._compiled;
    }
    return null;
  };
  P.getShaderInfoLog = function (s) { return zelogl.getShaderInfoLogEx(s._source, s._type); };
  P.getShaderPrecisionFormat = function (shaderType, precisionType) {
    return new WebGLShaderPrecisionFormat(zelogl.getShaderPrecisionFormat(shaderType, precisionType));
  };
  P.createProgram = function () { var p = new WebGLProgram(); emit(159, p._id); return p; };
  P.deleteProgram = function (p) {
    if (!p || p._deleted) return;
    emit(166, p._id); p._deleted = true;
    if (this._state.program === p) this._state.program = null;
  };
  P.isProgram = function (p) { return p instanceof WebGLProgram && !p._deleted; };
  P.attachShader = function (p, s) { p._shaders[s._type] = s; emit(133, p._id, s._id); };
  P.detachShader = function (p, s) { delete p._shaders[s._type]; emit(173, p._id, s._id); };
  P.getAttachedShaders = function (p) {
    var out = [];
    for (var k in p._shaders) out.push(p._shaders[k]);
    return out;
  };
  P.bindAttribLocation = function (p, index, name) {
    p._bound[name] = index;
    emitBlock(134, [p._id, index], utf8(name));
  };
  // The program links on the GL side later; what the script may ask about it
  // is asked now of a program built from the same texts. Every active
  // attribute is bound to the location that program gave it, so the two
  // agree.
  P.linkProgram = function (p) {
    var vs = p._shaders[GL.VERTEX_SHADER], fs = p._shaders[GL.FRAGMENT_SHADER];
    p._vs = vs ? vs._source : ''; p._fs = fs ? fs._source : '';
    p._linked = zelogl.getProgramParameterEx(p._vs, p._fs, '', GL.LINK_STATUS) === 1;
    p._uniforms = {}; p._attribs = {}; p._uniformList = []; p._attribList = [];
    if (p._linked) {
      var count = zelogl.getProgramParameterEx(p._vs, p._fs, '', GL.ACTIVE_ATTRIBUTES);
      for (var i = 0; i < count; i++) {
        var a = zelogl.getActiveAttribEx(p._vs, p._fs, '', i);
        var loc = a.name in p._bound ? p._bound[a.name] : zelogl.getAttribLocationEx(p._vs, p._fs, '', a.name);
        p._attribs[a.name] = loc;
        p._attribList.push(new WebGLActiveInfo(a));
        if (!(a.name in p._bound) && loc >= 0) emitBlock(134, [p._id, loc], utf8(a.name));
      }
      count = zelogl.getProgramParameterEx(p._vs, p._fs, '', GL.ACTIVE_UNIFORMS);
      for (i = 0; i < count; i++) {
        var u = zelogl.getActiveUniformEx(p._vs, p._fs, '', i);
        p._uniformList.push(new WebGLActiveInfo(u));
        var base = u.name.replace(/\[0\]$/, '');
        p._uniforms[base] = u;
        if (base !== u.name) p._uniforms[u.name] = u;
      }
    }
    emit(214, p._id);
  };
  P.validateProgram = function (p) { emit(252, p._id); };
  P.getProgramParameter = function (p, pname) {
    switch (pname) {
      case GL.LINK_STATUS: return p._linked;
      case GL.DELETE_STATUS: return p._deleted;
      case GL.VALIDATE_STATUS: return p._linked;
      case GL.ATTACHED_SHADERS: return this.getAttachedShaders(p).length;
      case GL.ACTIVE_ATTRIBUTES: return p._attribList ? p._attribList.length : 0;
      case GL.ACTIVE_UNIFORMS: return p._uniformList ? p._uniformList.length : 0;
      default: return null;
    }
  };
  P.getProgramInfoLog = function (p) {
    if (p._linked) return '';
    return zelogl.getProgramInfoLogEx(p._vs, p._fs, '');
  };
  P.getActiveAttrib = function (p, i) { return (p._attribList && p._attribList[i]) || null; };
  P.getActiveUniform = function (p, i) { return (p._uniformList && p._uniformList[i]) || null; };
  P.getAttribLocation = function (p, name) {
    return p._attribs && name in p._attribs ? p._attribs[name] : -1;
  };
  P.getUniformLocation = function (p, name) {
    name = String(name);
    if (!p._uniforms) return null;
    var base = name.replace(/\[\d+\]$/, '');
    if (!(name in p._uniforms) && !(base in p._uniforms)) return null;
    var loc = new WebGLUniformLocation(p, name);
    emitBlock(202, [p._id, loc._id], utf8(name));
    return loc;
  };
  P.useProgram = function (p) { this._state.program = p || null; emit(251, id(p)); };
  P.getUniform = function () { return null; };

  // ---- uniforms --------------------------------------------------------------------------
  function loc(l) { return l ? l._id : 0; }
  P.uniform1f = function (l, x) { encoder.op(232, 2); encoder.i(loc(l)); encoder.f(x); };
  P.uniform2f = function (l, x, y) { encoder.op(236, 3); encoder.i(loc(l)); encoder.f(x); encoder.f(y); };
  P.uniform3f = function (l, x, y, z) {
    encoder.op(240, 4); encoder.i(loc(l)); encoder.f(x); encoder.f(y); encoder.f(z);
  };
  P.uniform4f = function (l, x, y, z, w) {
    encoder.op(244, 5); encoder.i(loc(l)); encoder.f(x); encoder.f(y); encoder.f(z); encoder.f(w);
  };
  P.uniform1i = function (l, x) { emit(234, loc(l), x); };
  P.uniform2i = function (l, x, y) { emit(238, loc(l), x, y); };
  P.uniform3i = function (l, x, y, z) { emit(242, loc(l), x, y, z); };
  P.uniform4i = function (l, x, y, z, w) { emit(246, loc(l), x, y, z, w); };
  function floatBytes(v) { return bytesOf(v instanceof Float32Array ? v : new Float32Array(v)); }
  function intBytes(v) { return bytesOf(v instanceof Int32Array ? v : new Int32Array(v)); }
  [[233, 'uniform1fv', floatBytes], [237, 'uniform2fv', floatBytes], [241, 'uniform3fv', floatBytes],
   [245, 'uniform4fv', floatBytes], [235, 'uniform1iv', intBytes], [239, 'uniform2iv', intBytes],
   [243, 'uniform3iv', intBytes], [247, 'uniform4iv', intBytes]].forEach(function (entry) {
    P[entry[1]] = function (l, v) { emitBlock(entry[0], [loc(l)], entry[2](v)); };
  });
  [[248, 'uniformMatrix2fv'], [249, 'uniformMatrix3fv'], [250, 'uniformMatrix4fv']].forEach(function (entry) {
    P[entry[1]] = function (l, transpose, v) {
      emitBlock(entry[0], [loc(l), transpose ? 1 : 0], floatBytes(v));
    };
  });

  // ---- vertex attributes and drawing -----------------------------------------------------
  P.enableVertexAttribArray = function (i) { emit(179, i); };
  P.disableVertexAttribArray = function (i) { emit(175, i); };
  P.vertexAttribPointer = function (i, size, type, normalized, stride, offset) {
    if (!this._state.arrayBuffer) { this._fail(GL.INVALID_OPERATION); return; }
    emit(261, i, size, type, normalized ? 1 : 0, stride, offset);
  };
  P.vertexAttrib1f = function (i, x) { encoder.op(253, 2); encoder.i(i); encoder.f(x); };
  P.vertexAttrib2f = function (i, x, y) { encoder.op(255, 3); encoder.i(i); encoder.f(x); encoder.f(y); };
  P.vertexAttrib3f = function (i, x, y, z) {
    encoder.op(257, 4); encoder.i(i); encoder.f(x); encoder.f(y); encoder.f(z);
  };
  P.vertexAttrib4f = function (i, x, y, z, w) {
    encoder.op(259, 5); encoder.i(i); encoder.f(x); encoder.f(y); encoder.f(z); encoder.f(w);
  };
  [[254, 'vertexAttrib1fv'], [256, 'vertexAttrib2fv'], [258, 'vertexAttrib3fv'],
   [260, 'vertexAttrib4fv']].forEach(function (entry) {
    P[entry[1]] = function (i, v) { emitBlock(entry[0], [i], floatBytes(v)); };
  });
  P.drawArrays = function (mode, first, count) { emit(176, mode, first, count); };
  P.drawElements = function (mode, count, type, offset) {
    if (!this._state.elementBuffer) { this._fail(GL.INVALID_OPERATION); return; }
    emit(177, mode, count, type, offset);
  };

  // ---- read-back -------------------------------------------------------------------------
  P.readPixels = function (x, y, width, height, format, type, pixels) {
    var bytes = new Uint8Array(zelogl.readPixels(x, y, width, height, format, type));
    var out = bytesOf(pixels);
    if (!out) { this._fail(GL.INVALID_VALUE); return; }
    out.set(bytes.subarray(0, Math.min(bytes.length, out.length)));
  };

  // ---- the canvas --------------------------------------------------------------------------
  var mainContext = null;
  function getContext(kind) {
    if (kind !== 'webgl' && kind !== 'experimental-webgl') return null;
    if (!this._context) {
      if (!mainContext) mainContext = new WebGLRenderingContext(this);
      this._context = mainContext;
    }
    return this._context;
  }
  function makeCanvas(canvas) {
    canvas.width = innerWidth;
    canvas.height = innerHeight;
    canvas.clientWidth = innerWidth;
    canvas.clientHeight = innerHeight;
    canvas.getContext = getContext;
    canvas.getBoundingClientRect = function () {
      return { left: 0, top: 0, right: canvas.width, bottom: canvas.height,
               width: canvas.width, height: canvas.height, x: 0, y: 0 };
    };
    return canvas;
  }
  var createElement = document.createElement;
  document.createElement = function (tag) {
    var element = createElement.call(document, tag);
    if (String(tag).toLowerCase() === 'canvas') makeCanvas(element);
    return element;
  };
})(this);
