// The WebGL 1 context of the browser-like layer: canvas.getContext('webgl')
// answers an object with the WebGL 1 interface that writes the GL command
// stream into a root command encoder registered on "zelogl".
//
// Every canvas has a context of its own, with its own drawing buffer and its
// own shadow of the GL state; they share the engine's one GL context, and a
// context puts its state back into GL whenever it runs after another one.
// State questions are answered from the shadow, because in thread mode 2
// the GL runs on another thread and the commands of the current frame have
// not run yet. What lives only in GL (compile and link results, uniform
// values, texture parameters, GL's own errors) is asked synchronously
// through "zelogl", and only when the script asks.
//
// The layer checks what WebGL checks on top of GL ES (enums, sizes,
// bindings, objects of another context, framebuffer completeness, draws
// beyond the end of a buffer) and keeps the first error for getError.
//
// The layer calls the language's built-ins only through the references the
// runtime took before the page ran, and keeps its own tables in objects of
// no prototype: a page that deletes or replaces a built-in's member, or
// plants one on Object.prototype, changes nothing the layer does.
(function (global) {
  'use strict';

  var primordials = global._morixPrimordials;
  var ArrayBufferIsView = primordials.ArrayBufferIsView, ArrayIsArray = primordials.ArrayIsArray;
  var ArrayPrototypeConcat = primordials.ArrayPrototypeConcat, ArrayPrototypeFilter = primordials.ArrayPrototypeFilter;
  var ArrayPrototypeFindIndex = primordials.ArrayPrototypeFindIndex;
  var ArrayPrototypeForEach = primordials.ArrayPrototypeForEach, ArrayPrototypeIndexOf = primordials.ArrayPrototypeIndexOf;
  var ArrayPrototypeJoin = primordials.ArrayPrototypeJoin, ArrayPrototypeMap = primordials.ArrayPrototypeMap;
  var ArrayPrototypePop = primordials.ArrayPrototypePop, ArrayPrototypePush = primordials.ArrayPrototypePush;
  var ArrayPrototypeSlice = primordials.ArrayPrototypeSlice, ArrayPrototypeSome = primordials.ArrayPrototypeSome;
  var ArrayPrototypeSplice = primordials.ArrayPrototypeSplice;
  var DataViewPrototypeGetUint32 = primordials.DataViewPrototypeGetUint32;
  var DataViewPrototypeSetFloat32 = primordials.DataViewPrototypeSetFloat32;
  var DataViewPrototypeSetUint16 = primordials.DataViewPrototypeSetUint16;
  var DataViewPrototypeSetUint8 = primordials.DataViewPrototypeSetUint8;
  var FunctionPrototypeCall = primordials.FunctionPrototypeCall;
  var MapPrototypeGet = primordials.MapPrototypeGet, MapPrototypeSet = primordials.MapPrototypeSet;
  var MathCeil = primordials.MathCeil, MathFloor = primordials.MathFloor, MathMax = primordials.MathMax;
  var MathMin = primordials.MathMin, MathRound = primordials.MathRound;
  var ObjectCreate = primordials.ObjectCreate, ObjectDefineProperty = primordials.ObjectDefineProperty;
  var ObjectFreeze = primordials.ObjectFreeze, ObjectKeys = primordials.ObjectKeys;
  var ReflectApply = primordials.ReflectApply;
  var RegExpPrototypeExec = primordials.RegExpPrototypeExec, RegExpPrototypeTest = primordials.RegExpPrototypeTest;
  var StringPrototypeCharAt = primordials.StringPrototypeCharAt;
  var StringPrototypeCharCodeAt = primordials.StringPrototypeCharCodeAt;
  var StringPrototypeIndexOf = primordials.StringPrototypeIndexOf, StringPrototypeMatch = primordials.StringPrototypeMatch;
  var StringPrototypeReplace = primordials.StringPrototypeReplace, StringPrototypeSlice = primordials.StringPrototypeSlice;
  var StringPrototypeSplit = primordials.StringPrototypeSplit;
  var StringPrototypeToLowerCase = primordials.StringPrototypeToLowerCase;
  var StringPrototypeTrim = primordials.StringPrototypeTrim;
  var TypedArrayOfList = primordials.TypedArrayOfList, TypedArrayPrototypeSet = primordials.TypedArrayPrototypeSet;
  var LengthOf = primordials.LengthOf, BufferOf = primordials.BufferOf, ByteOffsetOf = primordials.ByteOffsetOf;
  var ByteLengthOf = primordials.ByteLengthOf, BytesOfView = primordials.BytesOfView;
  var TypedArrayPrototypeSlice = primordials.TypedArrayPrototypeSlice;
  var TypedArrayPrototypeSubarray = primordials.TypedArrayPrototypeSubarray;
  var ArrayBufferPrototypeTransfer = primordials.ArrayBufferPrototypeTransfer;
  var ObjectGetPrototypeOf = primordials.ObjectGetPrototypeOf, ObjectSetPrototypeOf = primordials.ObjectSetPrototypeOf;
  var ObjectPrototypeHasOwnProperty = primordials.ObjectPrototypeHasOwnProperty;
  var ObjectPrototype = primordials.Object.prototype;
  // A table of the layer's own: of no prototype, so a name read from a page's
  // text or a member planted on Object.prototype finds nothing in it.
  // A member of a page's object (an image, a canvas, ImageData) as the object
  // and the prototypes of its own class give it, never one planted on
  // Object.prototype.
  function memberOf(object, name) {
    for (var o = object; o !== null && o !== undefined && o !== ObjectPrototype; o = ObjectGetPrototypeOf(o))
      if (ObjectPrototypeHasOwnProperty(o, name)) return object[name];
    return undefined;
  }
  // A member set as an assignment sets it, whatever setter a page planted
  // on Object.prototype under its name.
  function defineMember(owner, name, value) {
    ObjectDefineProperty(owner, name, { value: value, writable: true, enumerable: true, configurable: true });
  }
  function table(entries) {
    var out = ObjectCreate(null), keys = ObjectKeys(entries);
    for (var i = 0; i < keys.length; i++) out[keys[i]] = entries[keys[i]];
    return out;
  }

  var GL = table({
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
  });

  // ---- the command encoder ----------------------------------------------------
  // The stream's opcodes by command name, from the engine's one command
  // table. A set-up without the renderer has no "zelogl", and no context can
  // be made there.
  var OP = zelogl ? zelogl.commandCodes() : {};
  // Word 0 counts the words in use, itself included; the flush takes words
  // 1 .. word0-1 every frame and sets word 0 back to 1.
  var encoder = null;
  // A frame's commands wait in the encoder for the flush. One that would
  // make it hold more than drainWords runs the waiting ones first, so a
  // frame of many uploads never holds them all at once; the encoder's block
  // is charged to the memory budget, and a command it has no room for fails
  // with OUT_OF_MEMORY while the context goes on.
  var encoderWords = 1 << 16, drainWords = 1 << 22;
  function Encoder() {
    this.words = null;
    this.ref = null;
    this.grow(encoderWords);
  }
  Encoder.prototype = ObjectCreate(null);
  declareFields(Encoder.prototype, ['words', 'floats', 'bytes', 'ref', 'capacity']);
  Encoder.prototype.grow = function (words) {
    var old = this.words, buffer = null;
    if (!zelogl.chargeEncoder(words * 4)) return false;
    try { buffer = new ArrayBuffer(words * 4); } catch (e) { buffer = null; }
    var view = buffer && new Int32Array(buffer);
    var ref = view && (this.ref ? webglPlus.updateArrayBufferRef(this.ref.id, false, view) && this.ref
                                : webglPlus.createArrayBufferRef(view, 1, false, 0));
    if (!ref) {
      zelogl.chargeEncoder(old ? this.capacity * 4 : 0);
      return false;
    }
    this.words = view;
    this.capacity = words;
    this.floats = new Float32Array(buffer);
    this.bytes = new Uint8Array(buffer);
    if (old) TypedArrayPrototypeSet(this.words, TypedArrayPrototypeSubarray(old, 0, old[0]));
    else this.words[0] = 1;
    this.ref = ref;
    zelogl.setRootCommandEncoder(ref.id);
    // The old block is given back now, not at some later collection: a
    // frame of large uploads would otherwise leave one behind for each.
    if (old && ArrayBufferPrototypeTransfer) ArrayBufferPrototypeTransfer(BufferOf(old), 0);
    return true;
  };
  Encoder.prototype.room = function (words) {
    if (!this.words && !this.grow(encoderWords)) return false;
    // The block is charged as grown, and a large command again as written;
    // once the commands have run the engine charges only a small block. A
    // large command runs the waiting ones first, so what it is charged
    // beside is what they left.
    var need = this.words[0] + words;
    if (need > drainWords && this.words[0] > 1) {
      zelogl.drainCommands();
      need = this.words[0] + words;
    }
    if (need <= this.capacity) return need <= drainWords || zelogl.chargeEncoder(need * 4);
    // Past drainWords the block is sized to the command, not doubled: it
    // is charged to the budget beside the upload's own GL memory.
    var size = this.capacity * 2;
    while (size < need) size *= 2;
    if (need > drainWords) size = MathCeil(need / encoderWords) * encoderWords;
    return this.grow(size);
  };
  Encoder.prototype.op = function (code, count) {
    if (!this.room(count + 1)) {
      if (current) current._fail(GL.OUT_OF_MEMORY);
      return false;
    }
    if (current) current._glDirty = true;
    this.words[this.words[0]++] = code;
    return true;
  };
  Encoder.prototype.i = function (v) { this.words[this.words[0]++] = v | 0; };
  Encoder.prototype.f = function (v) { this.floats[this.words[0]++] = +v; };
  // The words of a Float32Array or Int32Array, copied as they are.
  Encoder.prototype.values = function (values) {
    var at = this.words[0], to = values instanceof Float32Array ? this.floats : this.words, n = LengthOf(values);
    // A uniform's few values are copied here: cheaper than a call out.
    if (n <= 16) for (var i = 0; i < n; i++) to[at + i] = values[i];
    else TypedArrayPrototypeSet(to, values, at);
    this.words[0] = at + n;
  };
  // A block after its length word; padded to whole words.
  Encoder.prototype.block = function (bytes) {
    var at = this.words[0] * 4;
    TypedArrayPrototypeSet(this.bytes, bytes, at);
    this.words[0] += (LengthOf(bytes) + 3) >> 2;
  };
  var MORE = {
    STENCIL_BACK_FUNC: 0x8800, STENCIL_BACK_FAIL: 0x8801, STENCIL_BACK_PASS_DEPTH_FAIL: 0x8802,
    STENCIL_BACK_PASS_DEPTH_PASS: 0x8803, STENCIL_BACK_REF: 0x8CA3, STENCIL_BACK_VALUE_MASK: 0x8CA4,
    STENCIL_BACK_WRITEMASK: 0x8CA5, POLYGON_OFFSET_UNITS: 0x2A00, POLYGON_OFFSET_FACTOR: 0x8038,
    SAMPLE_BUFFERS: 0x80A8, SAMPLES: 0x80A9, SAMPLE_COVERAGE_VALUE: 0x80AA,
    SAMPLE_COVERAGE_INVERT: 0x80AB, COMPRESSED_TEXTURE_FORMATS: 0x86A3,
    IMPLEMENTATION_COLOR_READ_TYPE: 0x8B9A, IMPLEMENTATION_COLOR_READ_FORMAT: 0x8B9B,
    STENCIL_INDEX: 0x1901, RENDERBUFFER_RED_SIZE: 0x8D50, RENDERBUFFER_GREEN_SIZE: 0x8D51,
    RENDERBUFFER_BLUE_SIZE: 0x8D52, RENDERBUFFER_ALPHA_SIZE: 0x8D53, RENDERBUFFER_DEPTH_SIZE: 0x8D54,
    RENDERBUFFER_STENCIL_SIZE: 0x8D55, FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE: 0x8CD0,
    FRAMEBUFFER_ATTACHMENT_OBJECT_NAME: 0x8CD1, FRAMEBUFFER_ATTACHMENT_TEXTURE_LEVEL: 0x8CD2,
    FRAMEBUFFER_ATTACHMENT_TEXTURE_CUBE_MAP_FACE: 0x8CD3, FRAMEBUFFER_INCOMPLETE_ATTACHMENT: 0x8CD6,
    FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT: 0x8CD7, FRAMEBUFFER_INCOMPLETE_DIMENSIONS: 0x8CD9,
    FRAMEBUFFER_UNSUPPORTED: 0x8CDD
  };
  ArrayPrototypeForEach(ObjectKeys(MORE), function (more) { GL[more] = MORE[more]; });
  for (var unit = 1; unit < 32; unit++) GL['TEXTURE' + unit] = GL.TEXTURE0 + unit;

  // ---- script objects of the context ----------------------------------------------
  // Ids name GL objects on the native side; an id comes back for reuse once
  // its object is deleted, so a long-running game never runs out of them.
  var nextId = 1, freeIds = [];
  function takeId() { return freeIds.length ? ArrayPrototypePop(freeIds) : nextId++; }
  function illegal() { throw new TypeError('Illegal constructor'); }
  function defineClass(name, init) {
    var cls = function () { illegal(); };
    primordials.Extend(cls, WebGLObject);
    ObjectDefineProperty(cls.prototype, Symbol.toStringTag, { value: name });
    ObjectDefineProperty(cls, 'name', { value: name });
    defineMember(cls, '_make', function (ctx, arg) {
      var o = ObjectCreate(cls.prototype);
      o._ctx = ctx; primordials.Put(o, '_id', takeId()); o._deleted = false;
      if (init) FunctionPrototypeCall(init, o, arg);
      if (ctx && ctx._ledger) ctx._ledger.objects[o._id] = cls;
      return o;
    });
    // What a lost context makes: an object of no context, never valid.
    defineMember(cls, '_makeInvalid', function (arg) {
      var o = ObjectCreate(cls.prototype);
      o._ctx = null; primordials.Put(o, '_id', 0); o._deleted = true;
      if (init) FunctionPrototypeCall(init, o, arg);
      return o;
    });
    global[name] = cls;
    return cls;
  }
  function WebGLObject() { illegal(); }
  ObjectDefineProperty(WebGLObject.prototype, Symbol.toStringTag, { value: 'WebGLObject' });
  // The layer's fields start on its own prototypes, undefined: reading one
  // not set yet, or setting it, never reaches what a page planted on
  // Object.prototype.
  function declareFields(proto, names) {
    for (var i = 0; i < names.length; i++)
      ObjectDefineProperty(proto, names[i], { value: undefined, writable: true, configurable: true });
  }
  declareFields(WebGLObject.prototype, [
    '_attached', '_attachments', '_attribList', '_attribs', '_bound', '_bytes', '_compiled', '_compiledSource',
    '_complete', '_completeAt', '_entry', '_executable', '_flagged', '_format', '_fs', '_gen', '_gone', '_height',
    '_id', '_largest', '_levels', '_link', '_linked', '_locations', '_log', '_owner', '_params', '_program',
    '_samplerSlots', '_samplers', '_shaders', '_size', '_source', '_state', '_target', '_type', '_uniformList',
    '_uniforms', '_units', '_usage', '_validated', '_vs', '_width']);
  // An object belongs to its context only while the context is in the
  // generation it was made in: a loss moves the context on, and every
  // object made before becomes deleted and of no context at once. Nothing
  // else has to reach the objects for that, so the ledger need not hold
  // them at all, and a context the page drops is free to be collected.
  ObjectDefineProperty(WebGLObject.prototype, '_ctx', {
    get: function () { var c = this._owner; return c && c._generation === this._gen ? c : null; },
    set: function (ctx) { primordials.Put(this, '_owner', ctx); primordials.Put(this, '_gen', ctx ? ctx._generation : 0); }
  });
  ObjectDefineProperty(WebGLObject.prototype, '_deleted', {
    get: function () { return this._gone || this._ctx === null; },
    set: function (gone) { primordials.Put(this, '_gone', gone); }
  });
  global.WebGLObject = WebGLObject;
  var WebGLBuffer = defineClass('WebGLBuffer', function () {
    primordials.Put(this, '_size', 0); primordials.Put(this, '_usage', GL.STATIC_DRAW); primordials.Put(this, '_target', 0); primordials.Put(this, '_bytes', null); primordials.Put(this, '_largest', null);
  });
  var WebGLTexture = defineClass('WebGLTexture', function () { primordials.Put(this, '_target', 0); primordials.Put(this, '_levels', ObjectCreate(null)); primordials.Put(this, '_params', ObjectCreate(null)); });
  var WebGLFramebuffer = defineClass('WebGLFramebuffer', function () { primordials.Put(this, '_attachments', ObjectCreate(null)); primordials.Put(this, '_bound', false); primordials.Put(this, '_completeAt', -1); primordials.Put(this, '_complete', false); });
  var WebGLRenderbuffer = defineClass('WebGLRenderbuffer', function () {
    primordials.Put(this, '_width', 0); primordials.Put(this, '_height', 0); primordials.Put(this, '_format', GL.RGBA4); primordials.Put(this, '_bound', false);
  });
  var WebGLShader = defineClass('WebGLShader', function (type) {
    primordials.Put(this, '_type', type); primordials.Put(this, '_source', ''); primordials.Put(this, '_compiled', false); primordials.Put(this, '_log', ''); primordials.Put(this, '_attached', 0);
  });
  var WebGLProgram = defineClass('WebGLProgram', function () {
    primordials.Put(this, '_shaders', []); primordials.Put(this, '_bound', ObjectCreate(null)); primordials.Put(this, '_linked', false); primordials.Put(this, '_vs', ''); primordials.Put(this, '_fs', '');
    primordials.Put(this, '_uniforms', ObjectCreate(null)); primordials.Put(this, '_attribs', ObjectCreate(null)); primordials.Put(this, '_uniformList', []); primordials.Put(this, '_attribList', []);
    primordials.Put(this, '_locations', ObjectCreate(null)); primordials.Put(this, '_log', ''); primordials.Put(this, '_validated', false);
  });
  var WebGLVertexArrayObjectOES = defineClass('WebGLVertexArrayObjectOES', function () { primordials.Put(this, '_state', null); });
  var WebGLUniformLocation = defineClass('WebGLUniformLocation', null);
  function plainClass(name, fields) {
    var cls = function () { illegal(); };
    ObjectDefineProperty(cls.prototype, Symbol.toStringTag, { value: name });
    defineMember(cls, '_make', function (values) {
      var o = ObjectCreate(cls.prototype);
      for (var i = 0; i < fields.length; i++) defineMember(o, fields[i], values[fields[i]]);
      return o;
    });
    global[name] = cls;
    return cls;
  }
  var WebGLActiveInfo = plainClass('WebGLActiveInfo', ['name', 'size', 'type']);
  var WebGLShaderPrecisionFormat = plainClass('WebGLShaderPrecisionFormat', ['rangeMin', 'rangeMax', 'precision']);
  global.WebGLContextEvent = function WebGLContextEvent(type, init) {
    primordials.Put(this, 'type', type); this.statusMessage = (init && init.statusMessage) || '';
  };

  function release(object) {
    object._deleted = true;
    forget(object);
    ArrayPrototypePush(freeIds, object._id);
  }
  // ---- what each context holds ----------------------------------------------------------
  // A context's ledger names its live GL objects by id (never the objects:
  // the page may drop them) and its drawing buffer, and never the context
  // itself. A context
  // lost through loseContext, or dropped by the page, gives them all back:
  // GL memory, the budget, the ids.
  var ledgers = ObjectCreate(null), ledgerCount = 0, ledgerSerial = 0;
  function forget(object) {
    if (object._ctx && object._ctx._ledger) delete object._ctx._ledger.objects[object._id];
  }
  function deleteOpOf(cls) {
    return cls === WebGLBuffer ? OP.deleteBuffer : cls === WebGLTexture ? OP.deleteTexture
      : cls === WebGLFramebuffer ? OP.deleteFramebuffer : cls === WebGLRenderbuffer ? OP.deleteRenderbuffer
      : cls === WebGLShader ? OP.deleteShader : cls === WebGLProgram ? OP.deleteProgram
      : cls === WebGLVertexArrayObjectOES ? OP.deleteVertexArray : 0;
  }
  function freeLedger(ledger, withDrawing) {
    var objects = ledger.objects;
    ledger.objects = ObjectCreate(null);
    for (var key in objects) {
      var op = deleteOpOf(objects[key]);
      if (op) emit(op, +key);
      ArrayPrototypePush(freeIds, +key);
    }
    var d = ledger.drawing;
    if (!withDrawing || !d) return;
    ledger.drawing = null;
    emit(OP.deleteFramebuffer, d.fbo); emit(OP.deleteRenderbuffer, d.color); emit(OP.deleteVertexArray, d.vao);
    ArrayPrototypePush(freeIds, d.fbo, d.color, d.vao);
    if (d.depth) { emit(OP.deleteRenderbuffer, d.depth); ArrayPrototypePush(freeIds, d.depth); }
  }
  // Contexts the page no longer reaches: each holds a token that reports
  // its collection (a weak reference read in a turn would keep it alive
  // through that turn). They are looked for after each frame drawn, at
  // each context made, at the idle collection below, and at the collection
  // made before the budget would refuse.
  function freeDropped() {
    var ids = global._morixDroppedTokens();
    for (var i = 0; i < ids.length; i++) {
      var ledger = ledgers[ids[i]];
      if (!ledger) continue;
      delete ledgers[ids[i]];
      ledgerCount--;
      freeLedger(ledger, true);
    }
  }
  global._morixAtFrameEnd(freeDropped);
  // Before a context, texture or buffer of this many bytes would pass the
  // budget, contexts the page dropped give theirs back, as a browser
  // collects before it refuses; the deletes run before the new charge.
  // What the commands waiting in the encoder will take once they run is
  // not charged yet: it counts as taken.
  var waitingCharge = 0;
  function makeRoom(bytes) {
    if (!(bytes > 0)) return;
    if (!encoder || encoder.words[0] <= 1) waitingCharge = 0;
    if (ledgerCount && global._morixBudgetRoom() < waitingCharge + bytes) {
      if (global._morixLetGoOfStandIns) global._morixLetGoOfStandIns();
      global._morixCollect();
      freeDropped();
      zelogl.drainCommands();
      waitingCharge = 0;
    }
    waitingCharge += bytes;
  }
  // A page that made or lost a context gets one full collection when it
  // next rests, so a context it dropped gives its memory back then, not
  // at some later collection an idle page may never reach. It runs a turn
  // later: a weak reference made or read in a turn keeps its context alive
  // until that turn ends. The context GL last ran holds no claim on it, and
  // the deletes run at once rather than at the next frame drawn.
  var collectWhenIdle = false, collectThisTurn = false;
  global._morixBeforeRest(function () {
    if (collectThisTurn) {
      collectThisTurn = false;
      current = null;
      global._morixCollect();
      freeDropped();
      zelogl.drainCommands();
      return false;
    }
    if (!collectWhenIdle || !ledgerCount) return false;
    collectWhenIdle = false;
    collectThisTurn = true;
    return true;
  });
  // A shader or program flagged for deletion goes once nothing holds it:
  // the command target forgets the id when the delete runs.
  function releaseShader(s) { emit(OP.deleteShader, s._id); release(s); }

  // ---- one context ----------------------------------------------------------------------
  var current = null;          // the context whose state GL holds now
  var limits = null;           // GL limits, asked once

  function limit(pname) { return limits[pname]; }
  // The driver gives a texture the storage of its whole chain of levels,
  // guessed from the first level uploaded, and refuses with OUT_OF_MEMORY
  // one that takes 2 GiB or more: a cube map of side 8192 (six RGBA faces
  // and their levels) even for a 1x1 image at its last level. The largest
  // side told is the largest whose texture it holds.
  function heldSide(side, faces) {
    while (side > 1 && faces * 4 * side * side * 4 / 3 >= 2147483648) side /= 2;
    return side;
  }
  function askLimits() {
    if (limits) return;
    limits = ObjectCreate(null);
    ArrayPrototypeForEach([GL.MAX_TEXTURE_SIZE, GL.MAX_CUBE_MAP_TEXTURE_SIZE, GL.MAX_RENDERBUFFER_SIZE,
     GL.MAX_VERTEX_ATTRIBS, GL.MAX_TEXTURE_IMAGE_UNITS, GL.MAX_VERTEX_TEXTURE_IMAGE_UNITS,
     GL.MAX_COMBINED_TEXTURE_IMAGE_UNITS, GL.MAX_VERTEX_UNIFORM_VECTORS,
     GL.MAX_FRAGMENT_UNIFORM_VECTORS, GL.MAX_VARYING_VECTORS], function (name) {
      limits[name] = zelogl.getIntegerv(name);
    });
    limits[GL.MAX_TEXTURE_SIZE] = heldSide(limits[GL.MAX_TEXTURE_SIZE], 1);
    limits[GL.MAX_CUBE_MAP_TEXTURE_SIZE] = heldSide(limits[GL.MAX_CUBE_MAP_TEXTURE_SIZE], 6);
    limits[GL.MAX_COMBINED_TEXTURE_IMAGE_UNITS] = MathMin(limits[GL.MAX_COMBINED_TEXTURE_IMAGE_UNITS], 32);
    limits[GL.MAX_VERTEX_ATTRIBS] = MathMin(limits[GL.MAX_VERTEX_ATTRIBS], 16);
    // The driver's compiler does not survive arrays near its own uniform
    // limit; shaders beyond these are refused before they reach it.
    limits[GL.MAX_VERTEX_UNIFORM_VECTORS] = MathMin(limits[GL.MAX_VERTEX_UNIFORM_VECTORS], 1024);
    limits[GL.MAX_FRAGMENT_UNIFORM_VECTORS] = MathMin(limits[GL.MAX_FRAGMENT_UNIFORM_VECTORS], 1024);
    limits[GL.MAX_VIEWPORT_DIMS] = zelogl.getIntegerArrayv(GL.MAX_VIEWPORT_DIMS);
    limits[GL.ALIASED_POINT_SIZE_RANGE] = zelogl.getFloatArrayv(GL.ALIASED_POINT_SIZE_RANGE);
    limits[GL.ALIASED_LINE_WIDTH_RANGE] = zelogl.getFloatArrayv(GL.ALIASED_LINE_WIDTH_RANGE);
    limits.extensions = ' ' + zelogl.getStringEx(0x1F03) + ' ';
    limits.renderer = zelogl.getStringEx(GL.RENDERER);
    limits.vendor = zelogl.getStringEx(GL.VENDOR);
    limits.anisotropy = StringPrototypeIndexOf(limits.extensions, ' GL_EXT_texture_filter_anisotropic ') >= 0
      ? zelogl.queryGL(2, 0x84FF, 0, 0)[0] : 0;
  }

  function vertexArrayState(max) {
    var attribs = [];
    for (var i = 0; i < max; i++) {
      ArrayPrototypePush(attribs, { enabled: false, buffer: null, size: 4, type: GL.FLOAT, normalized: false,
                     stride: 0, offset: 0, divisor: 0 });
    }
    return { attribs: attribs, elementBuffer: null };
  }

  function initialState(width, height) {
    var units = [];
    for (var i = 0; i < limit(GL.MAX_COMBINED_TEXTURE_IMAGE_UNITS); i++) ArrayPrototypePush(units, { 2: null, cube: null });
    var values = [];
    for (i = 0; i < limit(GL.MAX_VERTEX_ATTRIBS); i++) ArrayPrototypePush(values, [0, 0, 0, 1]);
    var enabled = ObjectCreate(null);
    enabled[GL.DITHER] = true;
    return {
      viewport: [0, 0, width, height], scissor: [0, 0, width, height], clearColor: [0, 0, 0, 0],
      clearDepth: 1, clearStencil: 0, enabled: enabled, program: null, arrayBuffer: null,
      framebuffer: null, renderbuffer: null, activeTexture: 0, units: units,
      blendFunc: [GL.ONE, GL.ZERO, GL.ONE, GL.ZERO], blendEquation: [GL.FUNC_ADD, GL.FUNC_ADD],
      blendColor: [0, 0, 0, 0], depthFunc: GL.LESS, depthMask: true,
      colorMask: [true, true, true, true], cullFace: GL.BACK, frontFace: GL.CCW, depthRange: [0, 1],
      lineWidth: 1, polygonOffset: [0, 0], sampleCoverage: [1, false],
      stencilFront: { func: GL.ALWAYS, ref: 0, mask: -1, fail: GL.KEEP, zfail: GL.KEEP, zpass: GL.KEEP, write: -1 },
      stencilBack: { func: GL.ALWAYS, ref: 0, mask: -1, fail: GL.KEEP, zfail: GL.KEEP, zpass: GL.KEEP, write: -1 },
      hint: GL.DONT_CARE, derivativeHint: GL.DONT_CARE,
      pack: 4, unpack: 4, flipY: false, premultiply: false, colorspace: GL.BROWSER_DEFAULT_WEBGL,
      attribValues: values, vao: null, defaultVao: vertexArrayState(limit(GL.MAX_VERTEX_ATTRIBS))
    };
  }

  function WebGLRenderingContext() { illegal(); }
  var P = WebGLRenderingContext.prototype;
  // Of no prototype while the layer puts its members on it, so that no
  // setter a page planted on Object.prototype takes them; it gets its
  // prototype back once they are all in place.
  ObjectSetPrototypeOf(P, null);
  declareFields(P, [
    'canvas', '_attributes', '_black2D', '_blackCube', '_drawBuffer', '_drawing', '_drawnFrame', '_drewOnce',
    '_dropToken', '_error', '_extensions', '_generation', '_glDirty', '_height', '_ledger', '_lost', '_lostReported',
    '_restorable', '_restoreAsked', '_scratchFramebuffer', '_screenLayer', '_shownAt', '_state', '_width']);
  ObjectDefineProperty(P, Symbol.toStringTag, { value: 'WebGLRenderingContext' });
  ArrayPrototypeForEach(ObjectKeys(GL), function (name) {
    ObjectDefineProperty(P, name, { value: GL[name], enumerable: true });
    ObjectDefineProperty(WebGLRenderingContext, name, { value: GL[name], enumerable: true });
  });
  global.WebGLRenderingContext = WebGLRenderingContext;

  // A drawing buffer side: at least 1, at most what a viewport can cover and
  // a bound that keeps a huge canvas from taking the memory of the device.
  var kLargestSide = 4096;
  function bufferSide(value, axis) {
    return MathMax(1, MathMin(value | 0, limit(GL.MAX_VIEWPORT_DIMS)[axis], limit(GL.MAX_RENDERBUFFER_SIZE), kLargestSide));
  }
  // Frames shown so far: the screen's drawing buffer, when not preserved,
  // starts each frame cleared, as a browser's does after it composited the
  // page; canvases that are not shown keep what they hold.
  function framesShown() { return global._drawTurns || 0; }
  // The host's launch overlay covers the screen until the page has loaded
  // and a frame that drew on the screen has been handed over (the animation
  // frame after it); the host keeps it for a game that drives it itself.
  var screenDrawn = false;
  function noteScreenDrawn() {
    if (screenDrawn) return;
    screenDrawn = true;
    requestAnimationFrame(function handedOver() {
      if (document.readyState !== 'complete') return requestAnimationFrame(handedOver);
      requestAnimationFrame(function () { morix.callMethod(-1, false, 'MorixPage', 'shown', '[]'); });
    });
  }
  primordials.Put(P, '_touchDrawingBuffer', function () {
    if (this._state.framebuffer) return;
    if (this.canvas._isCanvas) global._morixCanvasDrew(this.canvas);
    primordials.Put(this, '_drewOnce', true);
    if (!this._onScreen) return;
    noteScreenDrawn();
    if (this._attributes.preserveDrawingBuffer) return;
    if (this._drawnFrame !== -1 && this._drawnFrame < framesShown()) this._clearToZero(GL.COLOR_BUFFER_BIT | GL.DEPTH_BUFFER_BIT | GL.STENCIL_BUFFER_BIT);
    primordials.Put(this, '_drawnFrame', framesShown());
  });
  // A page that gives no attributes gets the defaults, whatever it planted
  // on Object.prototype; one it gives is read as a browser reads it.
  var noOptions = ObjectFreeze(ObjectCreate(null));
  function makeContext(canvas, options) {
    askLimits();
    if (!encoder) encoder = new Encoder();
    // The context GL ran last holds no claim on the collection below.
    current = null;
    freeDropped();
    var gl = ObjectCreate(P);
    primordials.Put(gl, '_ledger', { objects: ObjectCreate(null), drawing: null });
    primordials.Put(gl, '_generation', 1);
    ledgers[++ledgerSerial] = gl._ledger;
    ledgerCount++;
    primordials.Put(gl, '_dropToken', global._morixDropToken(ledgerSerial));
    collectWhenIdle = true;
    var o = options || noOptions;
    gl.canvas = canvas;
    primordials.Put(gl, '_attributes', {
      alpha: o.alpha === undefined ? true : !!o.alpha, depth: o.depth === undefined ? true : !!o.depth,
      stencil: !!o.stencil, antialias: false,
      premultipliedAlpha: o.premultipliedAlpha === undefined ? true : !!o.premultipliedAlpha,
      preserveDrawingBuffer: !!o.preserveDrawingBuffer,
      failIfMajorPerformanceCaveat: !!o.failIfMajorPerformanceCaveat
    });
    primordials.Put(gl, '_width', bufferSide(canvas.width, 0));
    primordials.Put(gl, '_height', bufferSide(canvas.height, 1));
    makeRoom(gl._width * gl._height * 8);
    primordials.Put(gl, '_error', 0);
    primordials.Put(gl, '_glDirty', false);
    primordials.Put(gl, '_lost', false);
    primordials.Put(gl, '_extensions', ObjectCreate(null));
    primordials.Put(gl, '_state', initialState(gl._width, gl._height));
    primordials.Put(gl, '_drawing', null);
    gl._makeDrawingBuffer();
    primordials.Put(gl, '_shownAt', -1); primordials.Put(gl, '_screenLayer', -1);
    primordials.Put(gl, '_drewOnce', false);
    primordials.Put(gl, '_lostReported', false); primordials.Put(gl, '_restorable', false); primordials.Put(gl, '_restoreAsked', false); primordials.Put(gl, '_drawBuffer', 0); primordials.Put(gl, '_scratchFramebuffer', 0);
    primordials.Put(gl, '_black2D', 0); primordials.Put(gl, '_blackCube', 0); primordials.Put(gl, '_drawnFrame', -1);
    ArrayPrototypeForEach(ObjectKeys(gl), function (key) {
      if (StringPrototypeCharAt(key, 0) === '_') ObjectDefineProperty(gl, key, { enumerable: false });
    });
    switchTo(gl);
    emit(OP.enable, GL.DITHER);
    gl._clearToZero(GL.COLOR_BUFFER_BIT | GL.DEPTH_BUFFER_BIT | GL.STENCIL_BUFFER_BIT);
    return gl;
  }

  // Every context draws into a framebuffer of its own, with its own vertex
  // array, so that its state never leaks into another context's; the
  // screen shows a copy of one of them after each frame.
  primordials.Put(P, '_makeDrawingBuffer', function () {
    var a = this._attributes;
    var d = { fbo: takeId(), color: takeId(), depth: 0, vao: takeId() };
    emit(OP.createFramebuffer, d.fbo); emit(OP.createRenderbuffer, d.color); emit(OP.createVertexArray, d.vao);
    emit(OP.bindFramebuffer, GL.FRAMEBUFFER, d.fbo);
    emit(OP.bindRenderbuffer, GL.RENDERBUFFER, d.color);
    emit(OP.renderbufferStorage, GL.RENDERBUFFER, a.alpha ? 0x8058 : 0x8051, this._width, this._height);
    emit(OP.framebufferRenderbuffer, GL.FRAMEBUFFER, GL.COLOR_ATTACHMENT0, GL.RENDERBUFFER, d.color);
    if (a.depth || a.stencil) {
      d.depth = takeId();
      emit(OP.createRenderbuffer, d.depth);
      emit(OP.bindRenderbuffer, GL.RENDERBUFFER, d.depth);
      var format = a.depth && a.stencil ? 0x88F0 : a.depth ? 0x81A6 : GL.STENCIL_INDEX8;
      var point = a.depth && a.stencil ? GL.DEPTH_STENCIL_ATTACHMENT : a.depth ? GL.DEPTH_ATTACHMENT
        : GL.STENCIL_ATTACHMENT;
      emit(OP.renderbufferStorage, GL.RENDERBUFFER, format, this._width, this._height);
      emit(OP.framebufferRenderbuffer, GL.FRAMEBUFFER, point, GL.RENDERBUFFER, d.depth);
    }
    emit(OP.bindRenderbuffer, GL.RENDERBUFFER, 0);
    primordials.Put(this, '_drawing', d);
    this._ledger.drawing = { fbo: d.fbo, color: d.color, depth: d.depth, vao: d.vao };
    current = null;
  });
  primordials.Put(P, '_framebufferId', function (fb) { return fb ? fb._id : this._drawing ? this._drawing.fbo : 0; });
  primordials.Put(P, '_vaoId', function (vao) { return vao ? vao._id : this._drawing ? this._drawing.vao : 0; });

  // Puts this context's state into GL after another context ran.
  function switchTo(gl) {
    current = gl;
    var s = gl._state;
    // The size first: viewport and scissor are placed by it.
    if (gl._isScreen()) zelogl.setMainContextSize(gl._width, gl._height);
    emit(OP.bindFramebuffer, GL.FRAMEBUFFER, gl._framebufferId(s.framebuffer));
    emit(OP.bindRenderbuffer, GL.RENDERBUFFER, id(s.renderbuffer));
    emit(OP.viewport, s.viewport[0], s.viewport[1], s.viewport[2], s.viewport[3]);
    emit(OP.scissor, s.scissor[0], s.scissor[1], s.scissor[2], s.scissor[3]);
    ArrayPrototypeForEach([GL.BLEND, GL.CULL_FACE, GL.DEPTH_TEST, GL.DITHER, GL.POLYGON_OFFSET_FILL,
     GL.SAMPLE_ALPHA_TO_COVERAGE, GL.SAMPLE_COVERAGE, GL.SCISSOR_TEST, GL.STENCIL_TEST], function (cap) {
      emit(s.enabled[cap] ? OP.enable : OP.disable, cap);
    });
    emit(OP.blendFuncSeparate, s.blendFunc[0], s.blendFunc[1], s.blendFunc[2], s.blendFunc[3]);
    emit(OP.blendEquationSeparate, s.blendEquation[0], s.blendEquation[1]);
    emitF(OP.blendColor, s.blendColor[0], s.blendColor[1], s.blendColor[2], s.blendColor[3]);
    emit(OP.depthFunc, s.depthFunc); emit(OP.depthMask, s.depthMask ? 1 : 0); emitF(OP.depthRange, s.depthRange[0], s.depthRange[1]);
    emit(OP.colorMask, s.colorMask[0] ? 1 : 0, s.colorMask[1] ? 1 : 0, s.colorMask[2] ? 1 : 0, s.colorMask[3] ? 1 : 0);
    emitF(OP.clearColor, s.clearColor[0], s.clearColor[1], s.clearColor[2], s.clearColor[3]);
    emitF(OP.clearDepth, s.clearDepth); emit(OP.clearStencil, s.clearStencil);
    emit(OP.cullFace, s.cullFace); emit(OP.frontFace, s.frontFace); emitF(OP.lineWidth, s.lineWidth);
    emitF(OP.polygonOffset, s.polygonOffset[0], s.polygonOffset[1]);
    if (encoder.op(OP.sampleCoverage, 2)) { encoder.f(s.sampleCoverage[0]); encoder.i(s.sampleCoverage[1] ? 1 : 0); }
    ArrayPrototypeForEach([[GL.FRONT, s.stencilFront], [GL.BACK, s.stencilBack]], function (pair) {
      var st = pair[1];
      emit(OP.stencilFuncSeparate, pair[0], st.func, st.ref, st.mask);
      emit(OP.stencilOpSeparate, pair[0], st.fail, st.zfail, st.zpass);
      emit(OP.stencilMaskSeparate, pair[0], st.write);
    });
    emit(OP.pixelStorei, GL.PACK_ALIGNMENT, s.pack); emit(OP.pixelStorei, GL.UNPACK_ALIGNMENT, s.unpack);
    emit(OP.pixelStorei, GL.UNPACK_FLIP_Y_WEBGL, s.flipY ? 1 : 0);
    emit(OP.useProgram, id(s.program));
    for (var i = 0; i < s.units.length; i++) {
      emit(OP.activeTexture, GL.TEXTURE0 + i);
      emit(OP.bindTexture, GL.TEXTURE_2D, id(s.units[i][2]));
      emit(OP.bindTexture, GL.TEXTURE_CUBE_MAP, id(s.units[i].cube));
    }
    emit(OP.activeTexture, GL.TEXTURE0 + s.activeTexture);
    emit(OP.bindVertexArray, gl._vaoId(s.vao));
    emit(OP.bindBuffer, GL.ARRAY_BUFFER, id(s.arrayBuffer));
    for (i = 0; i < s.attribValues.length; i++) {
      var v = s.attribValues[i];
      if (encoder.op(OP.vertexAttrib4f, 5)) { encoder.i(i); encoder.f(v[0]); encoder.f(v[1]); encoder.f(v[2]); encoder.f(v[3]); }
    }
  }

  ObjectDefineProperty(P, 'drawingBufferWidth', { get: function () { return this._width; } });
  ObjectDefineProperty(P, 'drawingBufferHeight', { get: function () { return this._height; } });

  function emit(code) {
    var n = arguments.length - 1;
    if (!encoder.op(code, n)) return;
    for (var i = 1; i <= n; i++) encoder.i(arguments[i]);
  }
  function emitF(code) {
    var n = arguments.length - 1;
    if (!encoder.op(code, n)) return;
    for (var i = 1; i <= n; i++) encoder.f(arguments[i]);
  }
  // An opcode, its integer words, then a length word and the block.
  function emitBlock(code, ints, bytes) {
    if (!encoder.op(code, ints.length + 1 + ((bytes.length + 3) >> 2))) return;
    for (var i = 0; i < ints.length; i++) encoder.i(ints[i]);
    encoder.i(bytes.length);
    encoder.block(bytes);
  }
  // emitBlock for uniform values: the location's id (and a second word when
  // given), then the values as the block, with no view made of them.
  function emitValues(code, values, target, second) {
    var words = second === undefined ? 1 : 2;
    if (!encoder.op(code, words + 1 + values.length)) return;
    encoder.i(target);
    if (words === 2) encoder.i(second);
    encoder.i(values.length * 4);
    encoder.values(values);
  }
  function id(object) { return object && !object._deleted ? object._id : 0; }

  // ---- errors ----------------------------------------------------------------------------
  // The layer's own errors come first; GL's are asked for only when the
  // script asks and commands ran since the last time.
  primordials.Put(P, '_fail', function (code) { if (!this._error) this._error = code; });
  primordials.Put(P, 'getError', function () {
    if (this._lost) return this._lostReported ? 0 : (this._lostReported = true, GL.CONTEXT_LOST_WEBGL);
    var e = this._error;
    if (e) { primordials.Put(this, '_error', 0); return e; }
    if (!this._glDirty) return 0;
    primordials.Put(this, '_glDirty', false);
    return zelogl.queryGL(0, 0, 0, 0)[0] || 0;
  });
  function oneOf(value, list) {
    for (var i = 0; i < list.length; i++) if (list[i] === value) return true;
    return false;
  }
  primordials.Put(P, '_own', function (object, cls) {
    if (object === null || object === undefined) return true;
    if (!(object instanceof cls)) throw new TypeError('Argument is not a ' + cls.name);
    if (object._ctx !== this) { this._fail(GL.INVALID_OPERATION); return false; }
    return true;
  });
  primordials.Put(P, '_live', function (object, cls) {
    if (!this._own(object, cls)) return false;
    if (object && object._deleted) { this._fail(GL.INVALID_VALUE); return false; }
    return true;
  });
  // Arguments of a WebGL object type take that type or null.
  function typeOf(object, cls) {
    if (object !== null && object !== undefined && !(object instanceof cls)) throw new TypeError('Argument is not a ' + cls.name);
  }
  function isBadFloat(v) { return typeof v !== 'number' || v !== v; }

  primordials.Put(P, 'getContextAttributes', function () {
    if (this._lost) return null;
    var a = this._attributes;
    return { alpha: a.alpha, depth: a.depth, stencil: a.stencil, antialias: a.antialias,
             premultipliedAlpha: a.premultipliedAlpha, preserveDrawingBuffer: a.preserveDrawingBuffer,
             failIfMajorPerformanceCaveat: a.failIfMajorPerformanceCaveat };
  });
  primordials.Put(P, 'isContextLost', function () { return this._lost; });

  // ---- state ----------------------------------------------------------------------
  var capabilities = [GL.BLEND, GL.CULL_FACE, GL.DEPTH_TEST, GL.DITHER, GL.POLYGON_OFFSET_FILL,
                      GL.SAMPLE_ALPHA_TO_COVERAGE, GL.SAMPLE_COVERAGE, GL.SCISSOR_TEST, GL.STENCIL_TEST];
  var blendFactors = [GL.ZERO, GL.ONE, GL.SRC_COLOR, GL.ONE_MINUS_SRC_COLOR, GL.DST_COLOR,
                      GL.ONE_MINUS_DST_COLOR, GL.SRC_ALPHA, GL.ONE_MINUS_SRC_ALPHA, GL.DST_ALPHA,
                      GL.ONE_MINUS_DST_ALPHA, GL.CONSTANT_COLOR, GL.ONE_MINUS_CONSTANT_COLOR,
                      GL.CONSTANT_ALPHA, GL.ONE_MINUS_CONSTANT_ALPHA, GL.SRC_ALPHA_SATURATE];
  var compareFuncs = [GL.NEVER, GL.LESS, GL.EQUAL, GL.LEQUAL, GL.GREATER, GL.NOTEQUAL, GL.GEQUAL, GL.ALWAYS];
  var stencilOps = [GL.ZERO, GL.KEEP, GL.REPLACE, GL.INCR, GL.DECR, GL.INVERT, GL.INCR_WRAP, GL.DECR_WRAP];
  var faces = [GL.FRONT, GL.BACK, GL.FRONT_AND_BACK];
  primordials.Put(P, '_blendEquations', function () {
    return this._extensions.EXT_blend_minmax ? [GL.FUNC_ADD, GL.FUNC_SUBTRACT, GL.FUNC_REVERSE_SUBTRACT, 0x8007, 0x8008]
      : [GL.FUNC_ADD, GL.FUNC_SUBTRACT, GL.FUNC_REVERSE_SUBTRACT];
  });
  // WebGL forbids constant colour and constant alpha together.
  function constantClash(a, b) {
    var colour = [GL.CONSTANT_COLOR, GL.ONE_MINUS_CONSTANT_COLOR], alpha = [GL.CONSTANT_ALPHA, GL.ONE_MINUS_CONSTANT_ALPHA];
    return (oneOf(a, colour) && oneOf(b, alpha)) || (oneOf(a, alpha) && oneOf(b, colour));
  }

  primordials.Put(P, 'activeTexture', function (t) {
    // The enum as the interface converts it: a text or a fraction names no
    // unit, where it once left the context with none to bind to.
    var unit = (t >>> 0) - GL.TEXTURE0;
    if (unit < 0 || unit >= this._state.units.length) return this._fail(GL.INVALID_ENUM);
    this._state.activeTexture = unit; emit(OP.activeTexture, GL.TEXTURE0 + unit);
  });
  primordials.Put(P, 'blendColor', function (r, g, b, a) {
    this._state.blendColor = [clamp01(r), clamp01(g), clamp01(b), clamp01(a)]; emitF(OP.blendColor, r, g, b, a);
  });
  function clamp01(v) { v = +v; return v < 0 ? 0 : v > 1 ? 1 : v; }
  primordials.Put(P, 'blendEquation', function (m) { this.blendEquationSeparate(m, m); });
  primordials.Put(P, 'blendEquationSeparate', function (c, a) {
    var ok = this._blendEquations();
    if (!oneOf(c, ok) || !oneOf(a, ok)) return this._fail(GL.INVALID_ENUM);
    this._state.blendEquation = [c, a]; emit(OP.blendEquationSeparate, c, a);
  });
  primordials.Put(P, 'blendFunc', function (s, d) { this.blendFuncSeparate(s, d, s, d); });
  primordials.Put(P, 'blendFuncSeparate', function (sc, dc, sa, da) {
    if (!oneOf(sc, blendFactors) || !oneOf(dc, blendFactors) || !oneOf(sa, blendFactors) ||
        !oneOf(da, blendFactors)) return this._fail(GL.INVALID_ENUM);
    if (constantClash(sc, dc)) return this._fail(GL.INVALID_OPERATION);
    this._state.blendFunc = [sc, dc, sa, da]; emit(OP.blendFuncSeparate, sc, dc, sa, da);
  });
  primordials.Put(P, 'clear', function (mask) {
    if (mask & ~(GL.COLOR_BUFFER_BIT | GL.DEPTH_BUFFER_BIT | GL.STENCIL_BUFFER_BIT)) return this._fail(GL.INVALID_VALUE);
    if (!this._framebufferComplete()) return this._fail(GL.INVALID_FRAMEBUFFER_OPERATION);
    this._touchDrawingBuffer();
    emit(OP.clear, mask);
  });
  primordials.Put(P, 'clearColor', function (r, g, b, a) {
    this._state.clearColor = [clamp01(r), clamp01(g), clamp01(b), clamp01(a)]; emitF(OP.clearColor, r, g, b, a);
  });
  primordials.Put(P, 'clearDepth', function (d) { this._state.clearDepth = clamp01(d); emitF(OP.clearDepth, d); });
  primordials.Put(P, 'clearStencil', function (s) { this._state.clearStencil = s | 0; emit(OP.clearStencil, s | 0); });
  primordials.Put(P, 'colorMask', function (r, g, b, a) {
    this._state.colorMask = [!!r, !!g, !!b, !!a]; emit(OP.colorMask, r ? 1 : 0, g ? 1 : 0, b ? 1 : 0, a ? 1 : 0);
  });
  primordials.Put(P, 'cullFace', function (m) {
    if (!oneOf(m, faces)) return this._fail(GL.INVALID_ENUM);
    this._state.cullFace = m; emit(OP.cullFace, m);
  });
  primordials.Put(P, 'depthFunc', function (f) {
    if (!oneOf(f, compareFuncs)) return this._fail(GL.INVALID_ENUM);
    this._state.depthFunc = f; emit(OP.depthFunc, f);
  });
  primordials.Put(P, 'depthMask', function (f) { this._state.depthMask = !!f; emit(OP.depthMask, f ? 1 : 0); });
  primordials.Put(P, 'depthRange', function (n, f) {
    if (n > f) return this._fail(GL.INVALID_OPERATION);
    n = clamp01(n); f = clamp01(f);
    this._state.depthRange = [n, f]; emitF(OP.depthRange, n, f);
  });
  primordials.Put(P, 'disable', function (cap) {
    if (!oneOf(cap, capabilities)) return this._fail(GL.INVALID_ENUM);
    this._state.enabled[cap] = false; emit(OP.disable, cap);
  });
  primordials.Put(P, 'enable', function (cap) {
    if (!oneOf(cap, capabilities)) return this._fail(GL.INVALID_ENUM);
    this._state.enabled[cap] = true; emit(OP.enable, cap);
  });
  primordials.Put(P, 'isEnabled', function (cap) {
    if (!oneOf(cap, capabilities)) { this._fail(GL.INVALID_ENUM); return false; }
    return !!this._state.enabled[cap];
  });
  primordials.Put(P, 'frontFace', function (m) {
    if (m !== GL.CW && m !== GL.CCW) return this._fail(GL.INVALID_ENUM);
    this._state.frontFace = m; emit(OP.frontFace, m);
  });
  primordials.Put(P, 'hint', function (t, m) {
    if (!oneOf(m, [GL.DONT_CARE, GL.FASTEST, GL.NICEST])) return this._fail(GL.INVALID_ENUM);
    if (t === GL.GENERATE_MIPMAP_HINT) this._state.hint = m;
    else if (t === 0x8B8B && this._extensions.OES_standard_derivatives) this._state.derivativeHint = m;
    else return this._fail(GL.INVALID_ENUM);
    emit(OP.hint, t, m);
  });
  primordials.Put(P, 'lineWidth', function (w) {
    if (isBadFloat(w) || w <= 0) return this._fail(GL.INVALID_VALUE);
    this._state.lineWidth = w; emitF(OP.lineWidth, w);
  });
  primordials.Put(P, 'pixelStorei', function (p, v) {
    var s = this._state;
    switch (p) {
      case GL.PACK_ALIGNMENT: case GL.UNPACK_ALIGNMENT:
        if (!oneOf(v, [1, 2, 4, 8])) return this._fail(GL.INVALID_VALUE);
        if (p === GL.PACK_ALIGNMENT) s.pack = v; else s.unpack = v;
        emit(OP.pixelStorei, p, v);
        return;
      case GL.UNPACK_FLIP_Y_WEBGL: s.flipY = !!v; emit(OP.pixelStorei, p, v ? 1 : 0); return;
      case GL.UNPACK_PREMULTIPLY_ALPHA_WEBGL: s.premultiply = !!v; return;
      case GL.UNPACK_COLORSPACE_CONVERSION_WEBGL:
        if (v !== GL.NONE && v !== GL.BROWSER_DEFAULT_WEBGL) return this._fail(GL.INVALID_ENUM);
        s.colorspace = v; return;
      default: return this._fail(GL.INVALID_ENUM);
    }
  });
  primordials.Put(P, 'polygonOffset', function (f, u) { this._state.polygonOffset = [+f, +u]; emitF(OP.polygonOffset, f, u); });
  primordials.Put(P, 'sampleCoverage', function (v, inv) {
    this._state.sampleCoverage = [clamp01(v), !!inv];
    if (encoder.op(OP.sampleCoverage, 2)) { encoder.f(v); encoder.i(inv ? 1 : 0); }
  });
  function rectangleBad(w, h) { return w < 0 || h < 0; }
  primordials.Put(P, 'scissor', function (x, y, w, h) {
    if (rectangleBad(w, h)) return this._fail(GL.INVALID_VALUE);
    this._state.scissor = [x | 0, y | 0, w | 0, h | 0]; emit(OP.scissor, x, y, w, h);
  });
  primordials.Put(P, 'viewport', function (x, y, w, h) {
    if (rectangleBad(w, h)) return this._fail(GL.INVALID_VALUE);
    var most = limit(GL.MAX_VIEWPORT_DIMS);
    this._state.viewport = [x | 0, y | 0, MathMin(w | 0, most[0]), MathMin(h | 0, most[1])];
    emit(OP.viewport, x, y, w, h);
  });
  primordials.Put(P, '_stencilFaces', function (face) {
    var s = this._state;
    if (face === GL.FRONT) return [s.stencilFront];
    if (face === GL.BACK) return [s.stencilBack];
    if (face === GL.FRONT_AND_BACK) return [s.stencilFront, s.stencilBack];
    return null;
  });
  primordials.Put(P, 'stencilFunc', function (f, r, m) { this.stencilFuncSeparate(GL.FRONT_AND_BACK, f, r, m); });
  primordials.Put(P, 'stencilFuncSeparate', function (face, f, r, m) {
    var list = this._stencilFaces(face);
    if (!list || !oneOf(f, compareFuncs)) return this._fail(GL.INVALID_ENUM);
    ArrayPrototypeForEach(list, function (st) { st.func = f; st.ref = r | 0; st.mask = m | 0; });
    emit(OP.stencilFuncSeparate, face, f, r, m);
  });
  primordials.Put(P, 'stencilMask', function (m) { this.stencilMaskSeparate(GL.FRONT_AND_BACK, m); });
  primordials.Put(P, 'stencilMaskSeparate', function (face, m) {
    var list = this._stencilFaces(face);
    if (!list) return this._fail(GL.INVALID_ENUM);
    ArrayPrototypeForEach(list, function (st) { st.write = m | 0; });
    emit(OP.stencilMaskSeparate, face, m);
  });
  primordials.Put(P, 'stencilOp', function (a, b, c) { this.stencilOpSeparate(GL.FRONT_AND_BACK, a, b, c); });
  primordials.Put(P, 'stencilOpSeparate', function (face, a, b, c) {
    var list = this._stencilFaces(face);
    if (!list || !oneOf(a, stencilOps) || !oneOf(b, stencilOps) || !oneOf(c, stencilOps)) return this._fail(GL.INVALID_ENUM);
    ArrayPrototypeForEach(list, function (st) { st.fail = a; st.zfail = b; st.zpass = c; });
    emit(OP.stencilOpSeparate, face, a, b, c);
  });
  primordials.Put(P, 'finish', function () { emit(OP.finish); });
  primordials.Put(P, 'flush', function () { emit(OP.flush); });

  // ---- getParameter -----------------------------------------------------------------
  function ints(list) { return TypedArrayOfList(Int32Array, list); }
  function floats(list) { return TypedArrayOfList(Float32Array, list); }
  function uint(v) { return v >>> 0; }
  primordials.Put(P, 'getParameter', function (pname) {
    var s = this._state, unit = s.units[s.activeTexture], a = this._attributes;
    var st = s.stencilFront, sb = s.stencilBack;
    switch (pname) {
      case GL.VIEWPORT: return ints(s.viewport);
      case GL.SCISSOR_BOX: return ints(s.scissor);
      case GL.COLOR_CLEAR_VALUE: return floats(s.clearColor);
      case GL.BLEND_COLOR: return floats(s.blendColor);
      case GL.DEPTH_RANGE: return floats(s.depthRange);
      case GL.COLOR_WRITEMASK: return ArrayPrototypeSlice(s.colorMask);
      case GL.DEPTH_CLEAR_VALUE: return s.clearDepth;
      case GL.STENCIL_CLEAR_VALUE: return s.clearStencil;
      case GL.CURRENT_PROGRAM: return s.program;
      case GL.ARRAY_BUFFER_BINDING: return s.arrayBuffer;
      case GL.ELEMENT_ARRAY_BUFFER_BINDING: return this._vertexArray().elementBuffer;
      case GL.FRAMEBUFFER_BINDING: return s.framebuffer;
      case GL.RENDERBUFFER_BINDING: return s.renderbuffer;
      case GL.TEXTURE_BINDING_2D: return unit[2];
      case GL.TEXTURE_BINDING_CUBE_MAP: return unit.cube;
      case GL.ACTIVE_TEXTURE: return GL.TEXTURE0 + s.activeTexture;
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
      case GL.POLYGON_OFFSET_FACTOR: return s.polygonOffset[0];
      case GL.POLYGON_OFFSET_UNITS: return s.polygonOffset[1];
      case GL.SAMPLE_COVERAGE_VALUE: return s.sampleCoverage[0];
      case GL.SAMPLE_COVERAGE_INVERT: return s.sampleCoverage[1];
      case GL.STENCIL_FUNC: return st.func;
      case GL.STENCIL_REF: return st.ref;
      case GL.STENCIL_VALUE_MASK: return uint(st.mask);
      case GL.STENCIL_WRITEMASK: return uint(st.write);
      case GL.STENCIL_FAIL: return st.fail;
      case GL.STENCIL_PASS_DEPTH_FAIL: return st.zfail;
      case GL.STENCIL_PASS_DEPTH_PASS: return st.zpass;
      case GL.STENCIL_BACK_FUNC: return sb.func;
      case GL.STENCIL_BACK_REF: return sb.ref;
      case GL.STENCIL_BACK_VALUE_MASK: return uint(sb.mask);
      case GL.STENCIL_BACK_WRITEMASK: return uint(sb.write);
      case GL.STENCIL_BACK_FAIL: return sb.fail;
      case GL.STENCIL_BACK_PASS_DEPTH_FAIL: return sb.zfail;
      case GL.STENCIL_BACK_PASS_DEPTH_PASS: return sb.zpass;
      case GL.GENERATE_MIPMAP_HINT: return s.hint;
      case GL.UNPACK_ALIGNMENT: return s.unpack;
      case GL.PACK_ALIGNMENT: return s.pack;
      case GL.UNPACK_FLIP_Y_WEBGL: return s.flipY;
      case GL.UNPACK_PREMULTIPLY_ALPHA_WEBGL: return s.premultiply;
      case GL.UNPACK_COLORSPACE_CONVERSION_WEBGL: return s.colorspace;
      case GL.BLEND: case GL.DEPTH_TEST: case GL.CULL_FACE: case GL.SCISSOR_TEST:
      case GL.STENCIL_TEST: case GL.DITHER: case GL.POLYGON_OFFSET_FILL:
      case GL.SAMPLE_ALPHA_TO_COVERAGE: case GL.SAMPLE_COVERAGE:
        return !!s.enabled[pname];
      case GL.VENDOR: return 'morix';
      case GL.RENDERER: return 'morix WebGL';
      case GL.VERSION: return 'WebGL 1.0 (morix)';
      case GL.SHADING_LANGUAGE_VERSION: return 'WebGL GLSL ES 1.0 (morix)';
      case GL.MAX_VIEWPORT_DIMS: return ints(limit(pname));
      case GL.ALIASED_POINT_SIZE_RANGE: case GL.ALIASED_LINE_WIDTH_RANGE: return floats(limit(pname));
      case GL.MAX_TEXTURE_SIZE: case GL.MAX_CUBE_MAP_TEXTURE_SIZE: case GL.MAX_RENDERBUFFER_SIZE:
      case GL.MAX_VERTEX_ATTRIBS: case GL.MAX_TEXTURE_IMAGE_UNITS: case GL.MAX_VERTEX_TEXTURE_IMAGE_UNITS:
      case GL.MAX_COMBINED_TEXTURE_IMAGE_UNITS: case GL.MAX_VERTEX_UNIFORM_VECTORS:
      case GL.MAX_FRAGMENT_UNIFORM_VECTORS: case GL.MAX_VARYING_VECTORS:
        return limit(pname);
      case GL.SUBPIXEL_BITS: return 4;
      case GL.RED_BITS: case GL.GREEN_BITS: case GL.BLUE_BITS: case GL.ALPHA_BITS:
      case GL.DEPTH_BITS: case GL.STENCIL_BITS:
        return this._bits(pname);
      case GL.SAMPLE_BUFFERS: case GL.SAMPLES: return 0;
      case GL.COMPRESSED_TEXTURE_FORMATS: return new Uint32Array(0);
      case GL.IMPLEMENTATION_COLOR_READ_FORMAT: return GL.RGBA;
      case GL.IMPLEMENTATION_COLOR_READ_TYPE: return GL.UNSIGNED_BYTE;
      case 0x85B5: return this._extensions.OES_vertex_array_object ? s.vao : this._fail(GL.INVALID_ENUM);
      case 0x8B8B: return this._extensions.OES_standard_derivatives ? s.derivativeHint : this._fail(GL.INVALID_ENUM);
      case 0x9245: return this._extensions.WEBGL_debug_renderer_info ? limits.vendor : this._fail(GL.INVALID_ENUM);
      case 0x9246: return this._extensions.WEBGL_debug_renderer_info ? limits.renderer : this._fail(GL.INVALID_ENUM);
      case 0x84FF: return this._extensions.EXT_texture_filter_anisotropic ? limits.anisotropy : this._fail(GL.INVALID_ENUM);
      default: return this._fail(GL.INVALID_ENUM);
    }
    void a;
  });
  // Bits of the bound framebuffer: the drawing buffer's by its attributes,
  // a framebuffer object's from GL.
  primordials.Put(P, '_bits', function (pname) {
    var a = this._attributes;
    if (this._state.framebuffer) return zelogl.queryGL(1, pname, 0, 0)[0] | 0;
    switch (pname) {
      case GL.ALPHA_BITS: return a.alpha ? 8 : 0;
      case GL.DEPTH_BITS: return a.depth ? 24 : 0;
      case GL.STENCIL_BITS: return a.stencil ? 8 : 0;
      default: return 8;
    }
  });

  // ---- buffers ---------------------------------------------------------------------------
  function bytesOf(data) {
    if (data instanceof ArrayBuffer) return new Uint8Array(data);
    if (ArrayBufferIsView(data)) return BytesOfView(data);
    return null;
  }
  function utf8(text) {
    var s = unescape(encodeURIComponent(String(text)));
    var out = new Uint8Array(s.length + 1);
    for (var i = 0; i < s.length; i++) out[i] = StringPrototypeCharCodeAt(s, i);
    return out;
  }
  var usages = [GL.STREAM_DRAW, GL.STATIC_DRAW, GL.DYNAMIC_DRAW];
  primordials.Put(P, 'createBuffer', function () { var b = WebGLBuffer._make(this); emit(OP.createBuffer, b._id); return b; });
  primordials.Put(P, 'deleteBuffer', function (b) {
    if (!this._own(b, WebGLBuffer) || !b || b._deleted) return;
    var s = this._state, va = this._vertexArray();
    if (s.arrayBuffer === b) s.arrayBuffer = null;
    if (va.elementBuffer === b) va.elementBuffer = null;
    ArrayPrototypeForEach(va.attribs, function (at) { if (at.buffer === b) at.buffer = null; });
    emit(OP.deleteBuffer, b._id); release(b);
  });
  primordials.Put(P, 'isBuffer', function (b) { typeOf(arguments[0], WebGLBuffer); return b instanceof WebGLBuffer && b._ctx === this && !b._deleted && b._target !== 0; });
  primordials.Put(P, 'bindBuffer', function (target, b) {
    if (!this._own(b, WebGLBuffer)) return;
    if (target !== GL.ARRAY_BUFFER && target !== GL.ELEMENT_ARRAY_BUFFER) return this._fail(GL.INVALID_ENUM);
    if (b && b._deleted) return;
    if (b && b._target && b._target !== target) return this._fail(GL.INVALID_OPERATION);
    if (b) b._target = target;
    if (target === GL.ARRAY_BUFFER) this._state.arrayBuffer = b || null;
    else this._vertexArray().elementBuffer = b || null;
    emit(OP.bindBuffer, target, id(b));
  });
  primordials.Put(P, '_bound', function (target) {
    if (target === GL.ARRAY_BUFFER) return this._state.arrayBuffer;
    if (target === GL.ELEMENT_ARRAY_BUFFER) return this._vertexArray().elementBuffer;
    return undefined;
  });
  primordials.Put(P, 'bufferData', function (target, data, usage) {
    var b = this._bound(target);
    if (b === undefined || !oneOf(usage, usages)) return this._fail(GL.INVALID_ENUM);
    if (!b) return this._fail(GL.INVALID_OPERATION);
    if (data === null || data === undefined) return this._fail(GL.INVALID_VALUE);
    if (!(data instanceof ArrayBuffer) && !ArrayBufferIsView(data)) {
      data = Number(data) || 0;
      if (data < 0) return this._fail(GL.INVALID_VALUE);
      data = MathFloor(data);
      primordials.Put(b, '_size', data); primordials.Put(b, '_usage', usage);
      primordials.Put(b, '_bytes', target === GL.ELEMENT_ARRAY_BUFFER ? new Uint8Array(data) : null);
      primordials.Put(b, '_largest', null);
      makeRoom(data);
      emit(OP.bufferDataSize, target, data, usage);
      return;
    }
    if (data === null || data === undefined) return this._fail(GL.INVALID_VALUE);
    var bytes = bytesOf(data);
    if (!bytes) throw new TypeError('bufferData: data is not an ArrayBuffer or view');
    primordials.Put(b, '_size', bytes.length); primordials.Put(b, '_usage', usage);
    primordials.Put(b, '_bytes', target === GL.ELEMENT_ARRAY_BUFFER ? new Uint8Array(bytes) : null);
    primordials.Put(b, '_largest', null);
    makeRoom(bytes.length * 2);
    emitBlock(OP.bufferData, [target, usage], bytes);
  });
  primordials.Put(P, 'bufferSubData', function (target, offset, data) {
    var b = this._bound(target);
    if (b === undefined) return this._fail(GL.INVALID_ENUM);
    if (!b) return this._fail(GL.INVALID_OPERATION);
    if (data === null || data === undefined) return this._fail(GL.INVALID_VALUE);
    var bytes = bytesOf(data);
    if (!bytes) throw new TypeError('bufferSubData: data is not an ArrayBuffer or view');
    if (offset < 0 || offset + bytes.length > b._size) return this._fail(GL.INVALID_VALUE);
    if (b._bytes) { TypedArrayPrototypeSet(b._bytes, bytes, offset); primordials.Put(b, '_largest', null); }
    emitBlock(OP.bufferSubData, [target, offset], bytes);
  });
  primordials.Put(P, 'getBufferParameter', function (target, pname) {
    var b = this._bound(target);
    if (b === undefined || (pname !== GL.BUFFER_SIZE && pname !== GL.BUFFER_USAGE)) return this._fail(GL.INVALID_ENUM);
    if (!b) return this._fail(GL.INVALID_OPERATION);
    return pname === GL.BUFFER_SIZE ? b._size : b._usage;
  });

  // ---- textures ---------------------------------------------------------------------------
  var cubeFaces = [GL.TEXTURE_CUBE_MAP_POSITIVE_X, GL.TEXTURE_CUBE_MAP_NEGATIVE_X, GL.TEXTURE_CUBE_MAP_POSITIVE_Y,
                   GL.TEXTURE_CUBE_MAP_NEGATIVE_Y, GL.TEXTURE_CUBE_MAP_POSITIVE_Z, GL.TEXTURE_CUBE_MAP_NEGATIVE_Z];
  primordials.Put(P, 'createTexture', function () { var t = WebGLTexture._make(this); emit(OP.createTexture, t._id); return t; });
  primordials.Put(P, 'deleteTexture', function (t) {
    if (!this._own(t, WebGLTexture) || !t || t._deleted) return;
    ArrayPrototypeForEach(this._state.units, function (u) { if (u[2] === t) u[2] = null; if (u.cube === t) u.cube = null; });
    this._detachEverywhere(t);
    emit(OP.deleteTexture, t._id); release(t);
  });
  primordials.Put(P, 'isTexture', function (t) { typeOf(arguments[0], WebGLTexture); return t instanceof WebGLTexture && t._ctx === this && !t._deleted && t._target !== 0; });
  primordials.Put(P, 'bindTexture', function (target, t) {
    if (!this._own(t, WebGLTexture)) return;
    if (target !== GL.TEXTURE_2D && target !== GL.TEXTURE_CUBE_MAP) return this._fail(GL.INVALID_ENUM);
    if (t && t._deleted) return;
    if (t && t._target && t._target !== target) return this._fail(GL.INVALID_OPERATION);
    if (t) t._target = target;
    this._state.units[this._state.activeTexture][target === GL.TEXTURE_2D ? 2 : 'cube'] = t || null;
    emit(OP.bindTexture, target, id(t));
  });
  primordials.Put(P, '_boundTexture', function (target) {
    var unit = this._state.units[this._state.activeTexture];
    if (target === GL.TEXTURE_2D) return unit[2];
    if (target === GL.TEXTURE_CUBE_MAP || oneOf(target, cubeFaces)) return unit.cube;
    return undefined;
  });
  var texParameters = ObjectCreate(null);
  texParameters[GL.TEXTURE_MAG_FILTER] = [GL.NEAREST, GL.LINEAR];
  texParameters[GL.TEXTURE_MIN_FILTER] = [GL.NEAREST, GL.LINEAR, GL.NEAREST_MIPMAP_NEAREST, GL.LINEAR_MIPMAP_NEAREST,
                                          GL.NEAREST_MIPMAP_LINEAR, GL.LINEAR_MIPMAP_LINEAR];
  texParameters[GL.TEXTURE_WRAP_S] = [GL.REPEAT, GL.CLAMP_TO_EDGE, GL.MIRRORED_REPEAT];
  texParameters[GL.TEXTURE_WRAP_T] = texParameters[GL.TEXTURE_WRAP_S];
  primordials.Put(P, '_texParameterCheck', function (target, pname, value) {
    if (target !== GL.TEXTURE_2D && target !== GL.TEXTURE_CUBE_MAP) return this._fail(GL.INVALID_ENUM), false;
    var t = this._boundTexture(target);
    if (pname === 0x84FE && this._extensions.EXT_texture_filter_anisotropic) {
      if (!t) return this._fail(GL.INVALID_OPERATION), false;
      if (!(value >= 1)) return this._fail(GL.INVALID_VALUE), false;
      return true;
    }
    if (!texParameters[pname] || !oneOf(value, texParameters[pname])) return this._fail(GL.INVALID_ENUM), false;
    if (!t) return this._fail(GL.INVALID_OPERATION), false;
    return true;
  });
  primordials.Put(P, 'texParameteri', function (target, pname, v) {
    if (!this._texParameterCheck(target, pname, v)) return;
    this._boundTexture(target)._params[pname] = v;
    emit(OP.texParameteri, target, pname, v);
  });
  primordials.Put(P, 'texParameterf', function (target, pname, v) {
    if (!this._texParameterCheck(target, pname, pname === 0x84FE ? v : MathFloor(v))) return;
    this._boundTexture(target)._params[pname] = pname === 0x84FE ? v : MathFloor(v);
    if (encoder.op(OP.texParameterf, 3)) { encoder.i(target); encoder.i(pname); encoder.f(v); }
  });
  // WebGL 1 samples a texture whose size is not a power of two as black
  // unless it clamps to the edge and does not use mipmaps; GL ES 3 would
  // sample it.
  var level0Of2D = GL.TEXTURE_2D + ':0', level0OfCube = GL.TEXTURE_CUBE_MAP_POSITIVE_X + ':0';
  function samplesBlack(t) {
    var base = t._levels[t._target === GL.TEXTURE_2D ? level0Of2D : level0OfCube];
    if (!base || (isPowerOfTwo(base.width) && isPowerOfTwo(base.height))) return false;
    var p = t._params, min = p[GL.TEXTURE_MIN_FILTER] || GL.NEAREST_MIPMAP_LINEAR;
    return (p[GL.TEXTURE_WRAP_S] || GL.REPEAT) !== GL.CLAMP_TO_EDGE ||
      (p[GL.TEXTURE_WRAP_T] || GL.REPEAT) !== GL.CLAMP_TO_EDGE || (min !== GL.NEAREST && min !== GL.LINEAR);
  }
  // Binds black stand-ins on the units whose textures WebGL samples as
  // black; answers the units to put back after the draw.
  var noUnitsSwapped = ObjectFreeze([]), noUnits = ObjectFreeze(ObjectCreate(null));
  primordials.Put(P, '_standInBlack', function () {
    var p = this._state.program, swapped = noUnitsSwapped;
    if (!p || !p._samplerSlots) return swapped;
    var units = p._units || noUnits;
    for (var i = 0; i < p._samplerSlots.length; i++) {
      var cube = p._samplerSlots[i].cube, unit = units[p._samplerSlots[i].key] || 0;
      var slot = this._state.units[unit], t = slot && (cube ? slot.cube : slot[2]);
      if (!t || !samplesBlack(t) || ArrayPrototypeIndexOf(swapped, unit + (cube ? ':cube' : '')) >= 0) continue;
      if (swapped === noUnitsSwapped) swapped = [];
      emit(OP.activeTexture, GL.TEXTURE0 + unit);
      emit(OP.bindTexture, cube ? GL.TEXTURE_CUBE_MAP : GL.TEXTURE_2D, this._blackTexture(cube));
      ArrayPrototypePush(swapped, unit + (cube ? ':cube' : ''));
    }
    if (swapped.length) emit(OP.activeTexture, GL.TEXTURE0 + this._state.activeTexture);
    return swapped;
  });
  primordials.Put(P, '_restoreUnits', function (swapped) {
    for (var i = 0; i < swapped.length; i++) {
      var unit = parseInt(swapped[i], 10), cube = RegExpPrototypeTest(/cube/, swapped[i]);
      emit(OP.activeTexture, GL.TEXTURE0 + unit);
      emit(OP.bindTexture, cube ? GL.TEXTURE_CUBE_MAP : GL.TEXTURE_2D, id(cube ? this._state.units[unit].cube : this._state.units[unit][2]));
    }
    if (swapped.length) emit(OP.activeTexture, GL.TEXTURE0 + this._state.activeTexture);
  });
  primordials.Put(P, '_blackTexture', function (cube) {
    var key = cube ? '_blackCube' : '_black2D';
    if (this[key]) return this[key];
    var name = this[key] = takeId(), target = cube ? GL.TEXTURE_CUBE_MAP : GL.TEXTURE_2D;
    emit(OP.createTexture, name);
    emit(OP.bindTexture, target, name);
    ArrayPrototypeForEach((cube ? cubeFaces : [GL.TEXTURE_2D]), function (face) {
      emitBlock(OP.texImage2DData, [face, 0, GL.RGBA, 1, 1, 0, GL.RGBA, GL.UNSIGNED_BYTE], TypedArrayOfList(Uint8Array, [0, 0, 0, 255]));
    });
    return name;
  });
  primordials.Put(P, 'getTexParameter', function (target, pname) {
    if (target !== GL.TEXTURE_2D && target !== GL.TEXTURE_CUBE_MAP) return this._fail(GL.INVALID_ENUM);
    var anisotropy = pname === 0x84FE && this._extensions.EXT_texture_filter_anisotropic;
    if (!texParameters[pname] && !anisotropy) return this._fail(GL.INVALID_ENUM);
    if (!this._boundTexture(target)) return this._fail(GL.INVALID_OPERATION);
    return zelogl.queryGL(anisotropy ? 12 : 3, target, pname, 0)[0];
  });
  function isPowerOfTwo(v) { return v > 0 && (v & (v - 1)) === 0; }
  primordials.Put(P, 'generateMipmap', function (target) {
    var t = this._boundTexture(target);
    if (t === undefined || oneOf(target, cubeFaces)) return this._fail(GL.INVALID_ENUM);
    if (!t) return this._fail(GL.INVALID_OPERATION);
    var base = t._levels[(target === GL.TEXTURE_2D ? target : GL.TEXTURE_CUBE_MAP_POSITIVE_X) + ':0'];
    if (!base || !isPowerOfTwo(base.width) || !isPowerOfTwo(base.height))
      return this._fail(GL.INVALID_OPERATION);
    if (target === GL.TEXTURE_CUBE_MAP && base.width !== base.height) return this._fail(GL.INVALID_OPERATION);
    emit(OP.generateMipmap, target);
  });

  var formats = [GL.ALPHA, GL.RGB, GL.RGBA, GL.LUMINANCE, GL.LUMINANCE_ALPHA];
  var formatsWithDepth = ArrayPrototypeConcat(formats, [GL.DEPTH_COMPONENT, GL.DEPTH_STENCIL]);
  var channels = ObjectCreate(null);
  channels[GL.ALPHA] = 1; channels[GL.LUMINANCE] = 1; channels[GL.LUMINANCE_ALPHA] = 2;
  channels[GL.RGB] = 3; channels[GL.RGBA] = 4; channels[GL.DEPTH_COMPONENT] = 1; channels[GL.DEPTH_STENCIL] = 1;
  // Bytes per pixel of a format and type pair; 0 when the pair is not allowed.
  primordials.Put(P, '_pixelSize', function (format, type) {
    var ext = this._extensions;
    if (format === GL.DEPTH_COMPONENT || format === GL.DEPTH_STENCIL) {
      if (!ext.WEBGL_depth_texture) return 0;
      if (format === GL.DEPTH_COMPONENT && type === GL.UNSIGNED_SHORT) return 2;
      if (format === GL.DEPTH_COMPONENT && type === GL.UNSIGNED_INT) return 4;
      if (format === GL.DEPTH_STENCIL && type === 0x84FA) return 4;
      return 0;
    }
    if (!oneOf(format, formats)) return 0;
    switch (type) {
      case GL.UNSIGNED_BYTE: return channels[format];
      case GL.UNSIGNED_SHORT_5_6_5: return format === GL.RGB ? 2 : 0;
      case GL.UNSIGNED_SHORT_4_4_4_4: case GL.UNSIGNED_SHORT_5_5_5_1: return format === GL.RGBA ? 2 : 0;
      case GL.FLOAT: return ext.OES_texture_float ? 4 * channels[format] : 0;
      case 0x8D61: return ext.OES_texture_half_float ? 2 * channels[format] : 0;
      default: return 0;
    }
  });
  primordials.Put(P, '_typeKnown', function (type) {
    return oneOf(type, [GL.UNSIGNED_BYTE, GL.UNSIGNED_SHORT_5_6_5, GL.UNSIGNED_SHORT_4_4_4_4,
                        GL.UNSIGNED_SHORT_5_5_5_1]) ||
      (type === GL.FLOAT && this._extensions.OES_texture_float) ||
      (type === 0x8D61 && this._extensions.OES_texture_half_float) ||
      ((type === GL.UNSIGNED_SHORT || type === GL.UNSIGNED_INT || type === 0x84FA) && this._extensions.WEBGL_depth_texture);
  });
  // Checks shared by texImage2D and its relatives; the texture or null.
  primordials.Put(P, '_textureTarget', function (target, level, width, height, sub) {
    var t = this._boundTexture(target);
    if (t === undefined || target === GL.TEXTURE_CUBE_MAP) return this._fail(GL.INVALID_ENUM);
    var cube = target !== GL.TEXTURE_2D;
    var most = limit(cube ? GL.MAX_CUBE_MAP_TEXTURE_SIZE : GL.MAX_TEXTURE_SIZE);
    if (level < 0 || (1 << level) > most || width < 0 || height < 0) return this._fail(GL.INVALID_VALUE);
    if (width > most >> level || height > most >> level) return this._fail(GL.INVALID_VALUE);
    if (cube && width !== height && !sub) return this._fail(GL.INVALID_VALUE);
    if (level > 0 && !sub && (!isPowerOfTwo(width) || !isPowerOfTwo(height)) && !(width === 0 || height === 0)) {
      if (!isPowerOfTwo(width) && width > 0 || !isPowerOfTwo(height) && height > 0) return this._fail(GL.INVALID_VALUE);
    }
    if (!t) return this._fail(GL.INVALID_OPERATION);
    return t;
  });
  // An engine-backed image (Image, video) the engine uploads by its id, or
  // -1 when its pixels must be read here (premultiplied on upload, say).
  function engineImage(source, gl) {
    if (!source || typeof memberOf(source, '_morixImageId') !== 'function') return -1;
    var store = ObjectCreate(null);
    store[0x9241] = gl._state.premultiply; // UNPACK_PREMULTIPLY_ALPHA_WEBGL
    return source._morixImageId(store);
  }
  // Uploads an engine image by its id after the checks a pixel upload gets.
  primordials.Put(P, '_uploadEngineImage', function (target, level, internalformat, format, type, source, imageId) {
    var size = sourceSize(source), width = size[0], height = size[1];
    var t = this._textureTarget(target, level, width, height);
    if (!t) return;
    if (!oneOf(internalformat, formats) || !oneOf(format, formats) || !this._typeKnown(type))
      return this._fail(GL.INVALID_ENUM);
    if (format !== internalformat || !this._pixelSize(format, type)) return this._fail(GL.INVALID_OPERATION);
    t._levels[target + ':' + level] = { width: width, height: height, format: format, type: type };
    shapesChanged();
    emit(OP.texImage2DImage, target, level, internalformat, format, type, imageId);
  });
  // Straight RGBA pixels of a DOM-like source (ImageData, a WebGL or 2D
  // canvas, an image of the engine read back); null for an element that has
  // no pixels yet (WebGL answers INVALID_VALUE).
  // A canvas of some size whose pixels came back empty: the budget had no
  // room for their copy.
  function pixelsRefused(source, pixels) {
    return typeof memberOf(source, 'getContext') === 'function' && (source.width | 0) > 0 && (source.height | 0) > 0 &&
      !(pixels.width > 0 && pixels.height > 0);
  }
  function pixelSource(source) {
    if (source === null || source === undefined) return null;
    if (source.width !== undefined && memberOf(source, 'data')) return source;
    // A WebGL canvas gives its drawing buffer.
    var context = memberOf(source, '_context');
    if (context && typeof context._canvasPixels === 'function') return context._canvasPixels();
    var own = typeof memberOf(source, '_pixels') === 'function' ? source._pixels() : null;
    if (own) return own;
    if (typeof memberOf(source, 'getContext') === 'function') {
      // A canvas with no context yet is blank.
      var w = source.width | 0, h = source.height | 0;
      return { width: w, height: h, data: new Uint8Array(w * h * 4) };
    }
    if (typeof memberOf(source, '_pixels') === 'function' || typeof memberOf(source, '_morixImageId') === 'function') return null;
    throw new TypeError('texImage2D: not an image source');
  }
  // The size an element uploads at: its own pixels, not its displayed size.
  function sourceSize(source) {
    if (memberOf(source, 'naturalWidth') !== undefined) return [source.naturalWidth | 0, source.naturalHeight | 0];
    if (memberOf(source, 'videoWidth') !== undefined) return [source.videoWidth | 0, source.videoHeight | 0];
    return [source.width | 0, source.height | 0];
  }
  var sourceChannels = ObjectCreate(null);
  sourceChannels[GL.RGBA] = [0, 1, 2, 3]; sourceChannels[GL.RGB] = [0, 1, 2];
  sourceChannels[GL.LUMINANCE_ALPHA] = [0, 3]; sourceChannels[GL.LUMINANCE] = [0]; sourceChannels[GL.ALPHA] = [3];
  var halfScratch = new DataView(new ArrayBuffer(4));
  function toHalf(v) {
    DataViewPrototypeSetFloat32(halfScratch, 0, v);
    var bits = DataViewPrototypeGetUint32(halfScratch, 0), exponent = ((bits >>> 23) & 0xFF) - 112;
    if (exponent <= 0) return 0;
    return (exponent << 10) | ((bits >>> 13) & 0x3FF);
  }
  // A source's straight RGBA bytes laid out as an upload of format and type
  // reads them under the unpack alignment, converted as a browser converts
  // them (premultiplied first when asked); null for a pair with no layout.
  function packSource(src, format, type, align, premultiply) {
    var channels = sourceChannels[format];
    var packed = type === GL.UNSIGNED_SHORT_5_6_5 || type === GL.UNSIGNED_SHORT_4_4_4_4 || type === GL.UNSIGNED_SHORT_5_5_5_1;
    var width = type === GL.FLOAT ? 4 : type === 0x8D61 ? 2 : type === GL.UNSIGNED_BYTE ? 1 : packed ? 0 : -1;
    if (!channels || width < 0) return null;
    var w = src.width | 0, h = src.height | 0, rgba = src.data;
    // Straight RGBA bytes in rows the alignment keeps are the upload itself.
    if (format === GL.RGBA && type === GL.UNSIGNED_BYTE && !premultiply && (w * 4) % align === 0 &&
        LengthOf(rgba) >= w * h * 4)
      return new Uint8Array(BufferOf(rgba), ByteOffsetOf(rgba), w * h * 4);
    var pixel = packed ? 2 : channels.length * width, row = MathCeil(w * pixel / align) * align;
    var out = new DataView(new ArrayBuffer(row * h)), v = [0, 0, 0, 0];
    for (var y = 0; y < h; y++) {
      for (var x = 0; x < w; x++) {
        var at = (y * w + x) * 4, to = y * row + x * pixel, a = rgba[at + 3];
        for (var c = 0; c < 4; c++) v[c] = premultiply && c < 3 ? MathRound(rgba[at + c] * a / 255) : rgba[at + c];
        if (type === GL.UNSIGNED_SHORT_5_6_5) DataViewPrototypeSetUint16(out, to, ((v[0] >> 3) << 11) | ((v[1] >> 2) << 5) | (v[2] >> 3), true);
        else if (type === GL.UNSIGNED_SHORT_4_4_4_4) DataViewPrototypeSetUint16(out, to, ((v[0] >> 4) << 12) | ((v[1] >> 4) << 8) | ((v[2] >> 4) << 4) | (v[3] >> 4), true);
        else if (type === GL.UNSIGNED_SHORT_5_5_5_1) DataViewPrototypeSetUint16(out, to, ((v[0] >> 3) << 11) | ((v[1] >> 3) << 6) | ((v[2] >> 3) << 1) | (v[3] >> 7), true);
        else {
          for (var k = 0; k < channels.length; k++) {
            var value = v[channels[k]];
            if (width === 1) DataViewPrototypeSetUint8(out, to + k, value);
            else if (width === 2) DataViewPrototypeSetUint16(out, to + 2 * k, toHalf(value / 255), true);
            else DataViewPrototypeSetFloat32(out, to + 4 * k, value / 255, true);
          }
        }
      }
    }
    return new Uint8Array(BufferOf(out));
  }
  // The drawing buffer as an image: rows from the top.
  // The drawing buffer as straight rows from the top, charged to the memory
  // budget; none (0x0) when the budget has no room for it or its read-back,
  // never a blank picture in its place.
  primordials.Put(P, '_canvasPixels', function () {
    var w = this._width, h = this._height, block = global._morixChargedBuffer(w * h * 4);
    var none = { width: 0, height: 0, data: new Uint8Array(0) };
    if (!block) return none;
    var rows = new Uint8Array(block);
    // Read from inside another context's upload: that context is put back after.
    var gl = this, saved = this._state.framebuffer, pack = this._state.pack, caller = current;
    use(gl);
    if (saved) emit(OP.bindFramebuffer, GL.FRAMEBUFFER, this._framebufferId(null));
    emit(OP.pixelStorei, GL.PACK_ALIGNMENT, 4);
    var bytes = new Uint8Array(zelogl.readPixels(0, 0, w, h, GL.RGBA, GL.UNSIGNED_BYTE));
    emit(OP.pixelStorei, GL.PACK_ALIGNMENT, pack);
    if (saved) emit(OP.bindFramebuffer, GL.FRAMEBUFFER, this._framebufferId(saved));
    if (caller) use(caller);
    if (bytes.length < w * h * 4) return none;
    for (var y = 0; y < h; y++) TypedArrayPrototypeSet(rows, TypedArrayPrototypeSubarray(bytes, y * w * 4, (y + 1) * w * 4), (h - 1 - y) * w * 4);
    return { width: w, height: h, data: rows };
  });
  // Bytes a client upload of width x height needs under the unpack alignment.
  primordials.Put(P, '_uploadSize', function (width, height, pixelSize) {
    if (width === 0 || height === 0) return 0;
    var row = width * pixelSize, align = this._state.unpack;
    var padded = MathCeil(row / align) * align;
    return padded * (height - 1) + row;
  });
  function premultiplied(bytes, format, type) {
    if (type === GL.UNSIGNED_SHORT_4_4_4_4 || type === GL.UNSIGNED_SHORT_5_5_5_1) return premultipliedPacked(bytes, type);
    if (type !== GL.UNSIGNED_BYTE || (format !== GL.RGBA && format !== GL.LUMINANCE_ALPHA)) return bytes;
    var out = new Uint8Array(bytes), step = format === GL.RGBA ? 4 : 2;
    for (var i = 0; i + step <= out.length; i += step) {
      var alpha = out[i + step - 1] / 255;
      for (var c = 0; c < step - 1; c++) out[i + c] = MathRound(out[i + c] * alpha);
    }
    return out;
  }
  function premultipliedPacked(bytes, type) {
    var words = new Uint16Array(BufferOf(TypedArrayPrototypeSlice(bytes)), 0, LengthOf(bytes) >> 1);
    for (var i = 0; i < LengthOf(words); i++) {
      var v = words[i];
      if (type === GL.UNSIGNED_SHORT_5_5_5_1) {
        if (!(v & 1)) words[i] = 0;
      } else {
        var a = (v & 0xF) / 15;
        words[i] = (MathRound((v >> 12) * a) << 12) | (MathRound(((v >> 8) & 0xF) * a) << 8) |
                   (MathRound(((v >> 4) & 0xF) * a) << 4) | (v & 0xF);
      }
    }
    return new Uint8Array(BufferOf(words), 0, LengthOf(bytes) & ~1);
  }
  // An upload from a source the unpack flags are not for (an ImageBitmap):
  // the flip is off for it alone.
  primordials.Put(P, '_emitUpload', function (asIs, op, words, bytes) {
    var flipped = asIs && this._state.flipY;
    if (flipped) emit(OP.pixelStorei, GL.UNPACK_FLIP_Y_WEBGL, 0);
    if (!sharedUpload(bytes) || !emitShared(sharedOps[op], words, bytes)) emitBlock(op, words, bytes);
    if (flipped) emit(OP.pixelStorei, GL.UNPACK_FLIP_Y_WEBGL, 1);
  });
  // An upload this large is not copied into the stream: its command names
  // the script's own bytes through a shared buffer, and the script waits
  // while the commands before it and it run, so the budget charges the
  // texture alone, not a copy beside it; a texture larger than half the
  // budget fits.
  var kSharedUploadBytes = 1 << 20, uploadRef = null, kNoBytes = new Uint8Array(4);
  var sharedOps = ObjectCreate(null);
  sharedOps[OP.texImage2DData] = OP.texImage2DShared;
  sharedOps[OP.texSubImage2DData] = OP.texSubImage2DShared;
  function sharedUpload(bytes) { return bytes.length >= kSharedUploadBytes; }
  function emitShared(code, ints, bytes) {
    uploadRef = uploadRef ? webglPlus.updateArrayBufferRef(uploadRef.id, false, bytes) && uploadRef
                          : webglPlus.createArrayBufferRef(bytes, 0, false, 0);
    if (!uploadRef) return false;
    if (encoder.op(code, ints.length + 2)) {
      for (var i = 0; i < ints.length; i++) encoder.i(ints[i]);
      encoder.i(uploadRef.id);
      encoder.i(bytes.length);
      zelogl.drainCommands();
    }
    // The shared buffer lets go of the script's bytes.
    webglPlus.updateArrayBufferRef(uploadRef.id, false, kNoBytes);
    return true;
  }
  primordials.Put(P, 'texImage2D', function (target, level, internalformat, a, b, c, d, e, f) {
    var width, height, border, format, type, pixels, fromSource = arguments.length < 9;
    var asIs = fromSource && !!(c && memberOf(c, '_uploadAsIs'));
    if (fromSource) {
      format = a; type = b;
      var imageId = engineImage(c, this);
      if (imageId >= 0) return this._uploadEngineImage(target, level, internalformat, a, b, c, imageId);
      var src = pixelSource(c);
      if (!src) {
        if (c === null || c === undefined) throw new TypeError('texImage2D: no source');
        return this._fail(GL.INVALID_VALUE);
      }
      if (pixelsRefused(c, src)) return this._fail(GL.OUT_OF_MEMORY);
      width = src.width; height = src.height; border = 0;
      pixels = packSource(src, format, type, this._state.unpack, this._state.premultiply && !asIs) || src.data;
    } else {
      width = a; height = b; border = c; format = d; type = e; pixels = f;
    }
    var t = this._textureTarget(target, level, width, height);
    if (!t) return;
    if (!oneOf(internalformat, formatsWithDepth) || !this._typeKnown(type))
      return this._fail(GL.INVALID_ENUM);
    if (!oneOf(format, formatsWithDepth)) return this._fail(GL.INVALID_ENUM);
    if (border !== 0) return this._fail(GL.INVALID_VALUE);
    if (format !== internalformat) return this._fail(GL.INVALID_OPERATION);
    var size = this._pixelSize(format, type);
    if (!size) return this._fail(GL.INVALID_OPERATION);
    if ((format === GL.DEPTH_COMPONENT || format === GL.DEPTH_STENCIL) &&
        (target !== GL.TEXTURE_2D || level !== 0 || (pixels !== null && pixels !== undefined)))
      return this._fail(GL.INVALID_OPERATION);
    var bytes = new Uint8Array(0);
    if (pixels !== null && pixels !== undefined) {
      bytes = bytesOf(pixels);
      if (!bytes) throw new TypeError('texImage2D: pixels is not an ArrayBufferView');
      if (!fromSource && !typeMatchesArray(type, pixels)) return this._fail(GL.INVALID_OPERATION);
      if (bytes.length < this._uploadSize(width, height, size)) return this._fail(GL.INVALID_OPERATION);
      if (this._state.premultiply && !fromSource) bytes = premultiplied(bytes, format, type);
    }
    t._levels[target + ':' + level] = { width: width, height: height, format: format, type: type };
    shapesChanged();
    makeRoom(this._uploadSize(width, height, size) + (sharedUpload(bytes) ? 0 : bytes.length));
    this._emitUpload(asIs, OP.texImage2DData, [target, level, internalformat, width, height, border, format, type], bytes);
  });
  function typeMatchesArray(type, view) {
    if (type === GL.UNSIGNED_BYTE) return view instanceof Uint8Array || view instanceof Uint8ClampedArray;
    if (type === GL.FLOAT) return view instanceof Float32Array;
    if (type === GL.UNSIGNED_INT) return view instanceof Uint32Array;
    return view instanceof Uint16Array;
  }
  primordials.Put(P, 'texSubImage2D', function (target, level, x, y, a, b, c, d, e) {
    var width, height, format, type, pixels, fromSource = arguments.length < 9;
    var asIs = fromSource && !!(c && memberOf(c, '_uploadAsIs'));
    if (fromSource) {
      format = a; type = b;
      var subImageId = engineImage(c, this);
      if (subImageId >= 0) {
        var subSize = sourceSize(c);
        var sub = this._textureTarget(target, level, subSize[0], subSize[1], true);
        if (!sub) return;
        if (!sub._levels[target + ':' + level]) return this._fail(GL.INVALID_OPERATION);
        emit(OP.texSubImage2DImage, target, level, x, y, a, b, subImageId);
        return;
      }
      var src = pixelSource(c);
      if (!src) {
        if (c === null || c === undefined) throw new TypeError('texSubImage2D: no source');
        return this._fail(GL.INVALID_VALUE);
      }
      if (pixelsRefused(c, src)) return this._fail(GL.OUT_OF_MEMORY);
      width = src.width; height = src.height;
      pixels = packSource(src, format, type, this._state.unpack, this._state.premultiply && !asIs) || src.data;
    } else {
      width = a; height = b; format = c; type = d; pixels = e;
    }
    var t = this._textureTarget(target, level, width, height, true);
    if (!t) return;
    if (!oneOf(format, formatsWithDepth) || !this._typeKnown(type))
      return this._fail(GL.INVALID_ENUM);
    var size = this._pixelSize(format, type);
    if (!size) return this._fail(GL.INVALID_OPERATION);
    var levelInfo = t._levels[target + ':' + level];
    if (x < 0 || y < 0) return this._fail(GL.INVALID_VALUE);
    if (!levelInfo) return this._fail(GL.INVALID_OPERATION);
    if (x + width > levelInfo.width || y + height > levelInfo.height) return this._fail(GL.INVALID_VALUE);
    if (levelInfo.format !== format || levelInfo.type !== type) return this._fail(GL.INVALID_OPERATION);
    if (format === GL.DEPTH_COMPONENT || format === GL.DEPTH_STENCIL) return this._fail(GL.INVALID_OPERATION);
    if (pixels === null || pixels === undefined) {
      if (fromSource) throw new TypeError('texSubImage2D: no pixels');
      return this._fail(GL.INVALID_VALUE);
    }
    var bytes = bytesOf(pixels);
    if (!bytes) throw new TypeError('texSubImage2D: pixels is not an ArrayBufferView');
    if (!fromSource && !typeMatchesArray(type, pixels)) return this._fail(GL.INVALID_OPERATION);
    if (bytes.length < this._uploadSize(width, height, size)) return this._fail(GL.INVALID_OPERATION);
    if (this._state.premultiply && !fromSource) bytes = premultiplied(bytes, format, type);
    if (width === 0 || height === 0) return;
    this._emitUpload(asIs, OP.texSubImage2DData, [target, level, x, y, width, height, format, type], bytes);
  });
  primordials.Put(P, 'compressedTexImage2D', function (target, level, internalformat, width, height, border, data) {
    if (this._boundTexture(target) === undefined || target === GL.TEXTURE_CUBE_MAP) return this._fail(GL.INVALID_ENUM);
    if (data === null || data === undefined) return this._fail(GL.INVALID_VALUE);
    return this._fail(GL.INVALID_ENUM);
  });
  primordials.Put(P, 'compressedTexSubImage2D', function (target, level, x, y, width, height, format, data) {
    if (this._boundTexture(target) === undefined || target === GL.TEXTURE_CUBE_MAP) return this._fail(GL.INVALID_ENUM);
    if (data === null || data === undefined) return this._fail(GL.INVALID_VALUE);
    return this._fail(GL.INVALID_ENUM);
  });
  primordials.Put(P, '_readFormat', function () {
    var fb = this._state.framebuffer;
    if (!fb) return this._attributes.alpha ? GL.RGBA : GL.RGB;
    var color = fb._attachments[GL.COLOR_ATTACHMENT0];
    if (!color) return 0;
    if (!color.info.texture) return color.object._format;
    var level = color.object._levels[color.info.target + ':' + color.info.level];
    return level ? level.format : 0;
  });
  primordials.Put(P, '_copiesOntoItself', function (t, target, level) {
    var fb = this._state.framebuffer, at = fb && fb._attachments[GL.COLOR_ATTACHMENT0];
    return !!at && at.object === t && at.info.target === target && at.info.level === level;
  });
  // A copy into a format with alpha needs a framebuffer with alpha.
  primordials.Put(P, '_readCovers', function (format) {
    var read = this._readFormat();
    if (format !== GL.RGBA && format !== GL.ALPHA && format !== GL.LUMINANCE_ALPHA) return true;
    return read === GL.RGBA || read === 0x8058 || read === GL.RGBA4 || read === GL.RGB5_A1;
  });
  primordials.Put(P, 'copyTexImage2D', function (target, level, fmt, x, y, w, h, border) {
    var t = this._textureTarget(target, level, w, h);
    if (!t) return;
    if (this._copiesOntoItself(t, target, level)) return this._fail(GL.INVALID_OPERATION);
    if (!oneOf(fmt, formats)) return this._fail(GL.INVALID_ENUM);
    if (border !== 0) return this._fail(GL.INVALID_VALUE);
    if (!this._framebufferComplete()) return this._fail(GL.INVALID_FRAMEBUFFER_OPERATION);
    if (!this._readCovers(fmt)) return this._fail(GL.INVALID_OPERATION);
    t._levels[target + ':' + level] = { width: w, height: h, format: fmt, type: GL.UNSIGNED_BYTE };
    shapesChanged();
    makeRoom(w * h * 4);
    var size = this._framebufferSize();
    if (x >= 0 && y >= 0 && x + w <= size[0] && y + h <= size[1]) {
      emit(OP.copyTexImage2D, target, level, fmt, x, y, w, h, border);
      return;
    }
    emitBlock(OP.texImage2DData, [target, level, fmt, w, h, 0, fmt, GL.UNSIGNED_BYTE], new Uint8Array(0));
    this._copyInside(target, level, 0, 0, x, y, w, h, size);
  });
  // Copies the part of a rectangle that lies inside the framebuffer.
  primordials.Put(P, '_copyInside', function (target, level, xo, yo, x, y, w, h, size) {
    var x0 = MathMax(x, 0), y0 = MathMax(y, 0), x1 = MathMin(x + w, size[0]), y1 = MathMin(y + h, size[1]);
    if (x1 <= x0 || y1 <= y0) return;
    emit(OP.copyTexSubImage2D, target, level, xo + x0 - x, yo + y0 - y, x0, y0, x1 - x0, y1 - y0);
  });
  primordials.Put(P, 'copyTexSubImage2D', function (target, level, xo, yo, x, y, w, h) {
    var t = this._textureTarget(target, level, w, h, true);
    if (!t) return;
    if (this._copiesOntoItself(t, target, level)) return this._fail(GL.INVALID_OPERATION);
    var levelInfo = t._levels[target + ':' + level];
    if (xo < 0 || yo < 0) return this._fail(GL.INVALID_VALUE);
    if (!levelInfo) return this._fail(GL.INVALID_OPERATION);
    if (xo + w > levelInfo.width || yo + h > levelInfo.height) return this._fail(GL.INVALID_VALUE);
    if (!this._framebufferComplete()) return this._fail(GL.INVALID_FRAMEBUFFER_OPERATION);
    if (!this._readCovers(levelInfo.format)) return this._fail(GL.INVALID_OPERATION);
    var size = this._framebufferSize();
    if (x < 0 || y < 0 || x + w > size[0] || y + h > size[1]) {
      var bytes = this._pixelSize(levelInfo.format, levelInfo.type);
      emitBlock(OP.texSubImage2DData, [target, level, xo, yo, w, h, levelInfo.format, levelInfo.type],
                new Uint8Array(this._uploadSize(w, h, bytes)));
    }
    this._copyInside(target, level, xo, yo, x, y, w, h, size);
  });

  // ---- framebuffers and renderbuffers -----------------------------------------------------
  var renderbufferFormats = ObjectCreate(null);
  renderbufferFormats[GL.RGBA4] = 1; renderbufferFormats[GL.RGB565] = 1; renderbufferFormats[GL.RGB5_A1] = 1;
  renderbufferFormats[GL.DEPTH_COMPONENT16] = 1; renderbufferFormats[GL.STENCIL_INDEX8] = 1;
  renderbufferFormats[GL.DEPTH_STENCIL] = 1;
  var attachmentPoints = [GL.COLOR_ATTACHMENT0, GL.DEPTH_ATTACHMENT, GL.STENCIL_ATTACHMENT, GL.DEPTH_STENCIL_ATTACHMENT];
  primordials.Put(P, 'createFramebuffer', function () { var f = WebGLFramebuffer._make(this); emit(OP.createFramebuffer, f._id); return f; });
  primordials.Put(P, 'deleteFramebuffer', function (f) {
    if (!this._own(f, WebGLFramebuffer) || !f || f._deleted) return;
    if (this._state.framebuffer === f) {
      this._state.framebuffer = null;
      emit(OP.bindFramebuffer, GL.FRAMEBUFFER, this._framebufferId(null));
    }
    emit(OP.deleteFramebuffer, f._id); release(f);
  });
  primordials.Put(P, 'isFramebuffer', function (f) { typeOf(arguments[0], WebGLFramebuffer); return f instanceof WebGLFramebuffer && f._ctx === this && !f._deleted && f._bound; });
  primordials.Put(P, 'bindFramebuffer', function (target, f) {
    if (!this._own(f, WebGLFramebuffer)) return;
    if (target !== GL.FRAMEBUFFER) return this._fail(GL.INVALID_ENUM);
    if (f && f._deleted) return;
    if (f) f._bound = true;
    this._state.framebuffer = f || null;
    emit(OP.bindFramebuffer, target, this._framebufferId(f));
  });
  // WebGL 1 keeps the depth, stencil and depth-stencil points apart: more
  // than one of them makes a framebuffer unsupported, a format that does not
  // fit its point makes it incomplete, and the driver below (whose depth and
  // stencil points overlap, and which refuses such attachments) is given the
  // one attachment that counts, again whenever the others change.
  var depthStencilPoints = [GL.DEPTH_ATTACHMENT, GL.STENCIL_ATTACHMENT, GL.DEPTH_STENCIL_ATTACHMENT];
  function attachmentShape(at) {
    if (!at.info.texture) return { texture: false, width: at.object._width, height: at.object._height, format: at.object._format };
    var level = at.object._levels[at.info.target + ':0'];
    return level ? { texture: true, width: level.width, height: level.height, format: level.format, type: level.type } : null;
  }
  function fitsPoint(point, shape) {
    var f = shape.format;
    if (shape.texture) {
      if (point === GL.COLOR_ATTACHMENT0) return (f === GL.RGBA || f === GL.RGB) && !(shape.type === GL.FLOAT && f !== GL.RGBA);
      return f === (point === GL.DEPTH_ATTACHMENT ? GL.DEPTH_COMPONENT : point === GL.DEPTH_STENCIL_ATTACHMENT ? GL.DEPTH_STENCIL : -1);
    }
    if (point === GL.COLOR_ATTACHMENT0) return oneOf(f, [GL.RGBA4, GL.RGB565, GL.RGB5_A1, 0x8058, 0x8051]);
    return f === (point === GL.DEPTH_ATTACHMENT ? GL.DEPTH_COMPONENT16
      : point === GL.STENCIL_ATTACHMENT ? GL.STENCIL_INDEX8 : GL.DEPTH_STENCIL);
  }
  function attachToDriver(point, at) {
    if (!at) emit(OP.framebufferRenderbuffer, GL.FRAMEBUFFER, point, GL.RENDERBUFFER, 0);
    else if (at.info.texture) emit(OP.framebufferTexture2D, GL.FRAMEBUFFER, point, at.info.target, id(at.object), at.info.level);
    else emit(OP.framebufferRenderbuffer, GL.FRAMEBUFFER, point, GL.RENDERBUFFER, id(at.object));
  }
  function syncDepthStencil(fb) {
    var a = fb._attachments, set = ArrayPrototypeFilter(depthStencilPoints, function (p) { return a[p]; });
    attachToDriver(GL.DEPTH_STENCIL_ATTACHMENT, null);
    if (set.length !== 1) return;
    var shape = attachmentShape(a[set[0]]);
    if (!shape || fitsPoint(set[0], shape)) attachToDriver(set[0], a[set[0]]);
  }
  primordials.Put(P, '_attach', function (target, attachment, object, info) {
    if (target !== GL.FRAMEBUFFER || !oneOf(attachment, attachmentPoints)) return this._fail(GL.INVALID_ENUM);
    var fb = this._state.framebuffer;
    if (!fb) return this._fail(GL.INVALID_OPERATION);
    if (object) fb._attachments[attachment] = { object: object, info: info };
    else delete fb._attachments[attachment];
    shapesChanged();
    if (attachment === GL.COLOR_ATTACHMENT0) attachToDriver(attachment, fb._attachments[attachment]);
    else syncDepthStencil(fb);
  });
  primordials.Put(P, 'framebufferTexture2D', function (target, attachment, textarget, t, level) {
    if (!this._own(t, WebGLTexture)) return;
    if (textarget !== GL.TEXTURE_2D && !oneOf(textarget, cubeFaces)) return this._fail(GL.INVALID_ENUM);
    if (t && t._deleted) return this._fail(GL.INVALID_OPERATION);
    if (level !== 0) return this._fail(GL.INVALID_VALUE);
    if (t && (t._target === GL.TEXTURE_2D) !== (textarget === GL.TEXTURE_2D)) return this._fail(GL.INVALID_OPERATION);
    var level0 = t ? t._levels[textarget + ':0'] : null;
    var info = { target: textarget, level: level, texture: true,
                 format: level0 ? level0.format : 0, type: level0 ? level0.type : 0,
                 width: level0 ? level0.width : 0, height: level0 ? level0.height : 0, levels: t ? t._levels : null };
    this._attach(target, attachment, t, info);
  });
  primordials.Put(P, 'framebufferRenderbuffer', function (target, attachment, rbtarget, r) {
    if (!this._own(r, WebGLRenderbuffer)) return;
    if (rbtarget !== GL.RENDERBUFFER) return this._fail(GL.INVALID_ENUM);
    if (r && r._deleted) return this._fail(GL.INVALID_OPERATION);
    this._attach(target, attachment, r, { texture: false });
  });
  // Completeness by WebGL's rules, which are stricter than GL's.
  primordials.Put(P, '_framebufferStatus', function () {
    var fb = this._state.framebuffer;
    if (!fb) return GL.FRAMEBUFFER_COMPLETE;
    var a = fb._attachments, sizes = [], bad = false;
    if (ArrayPrototypeFilter(depthStencilPoints, function (p) { return a[p]; }).length > 1) return GL.FRAMEBUFFER_UNSUPPORTED;
    ArrayPrototypeForEach(attachmentPoints, function (p) {
      // An object deleted while this framebuffer was not bound stays attached.
      if (!a[p]) return;
      var shape = attachmentShape(a[p]);
      if (!shape || !fitsPoint(p, shape) || !shape.width || !shape.height) bad = true;
      else ArrayPrototypePush(sizes, shape.width + 'x' + shape.height);
    });
    if (bad) return GL.FRAMEBUFFER_INCOMPLETE_ATTACHMENT;
    if (!sizes.length) return GL.FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT;
    if (ArrayPrototypeSome(sizes, function (size) { return size !== sizes[0]; })) return GL.FRAMEBUFFER_INCOMPLETE_DIMENSIONS;
    return GL.FRAMEBUFFER_COMPLETE;
  });
  // A framebuffer's completeness changes only with its attachments and their
  // sizes and formats; draws ask for it every time.
  var shapeEpoch = 0;
  function shapesChanged() { shapeEpoch++; }
  primordials.Put(P, '_framebufferComplete', function () {
    var fb = this._state.framebuffer;
    if (!fb) return true;
    if (fb._completeAt !== shapeEpoch) {
      primordials.Put(fb, '_complete', this._framebufferStatus() === GL.FRAMEBUFFER_COMPLETE);
      primordials.Put(fb, '_completeAt', shapeEpoch);
    }
    return fb._complete;
  });
  primordials.Put(P, 'checkFramebufferStatus', function (target) {
    if (target !== GL.FRAMEBUFFER) { this._fail(GL.INVALID_ENUM); return 0; }
    var status = this._framebufferStatus();
    if (status !== GL.FRAMEBUFFER_COMPLETE || !this._state.framebuffer) return status;
    return zelogl.queryGL(6, target, 0, 0)[0];
  });
  primordials.Put(P, 'getFramebufferAttachmentParameter', function (target, attachment, pname) {
    if (target !== GL.FRAMEBUFFER || !oneOf(attachment, attachmentPoints)) return this._fail(GL.INVALID_ENUM);
    var fb = this._state.framebuffer;
    if (!fb) return this._fail(GL.INVALID_OPERATION);
    var at = fb._attachments[attachment];
    if (pname === GL.FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE)
      return at ? (at.info.texture ? GL.TEXTURE : GL.RENDERBUFFER) : GL.NONE;
    if (!at) return this._fail(GL.INVALID_ENUM);
    if (pname === GL.FRAMEBUFFER_ATTACHMENT_OBJECT_NAME) return at.object;
    if (at.info.texture && pname === GL.FRAMEBUFFER_ATTACHMENT_TEXTURE_LEVEL) return at.info.level;
    if (at.info.texture && pname === GL.FRAMEBUFFER_ATTACHMENT_TEXTURE_CUBE_MAP_FACE)
      return at.info.target === GL.TEXTURE_2D ? 0 : at.info.target;
    return this._fail(GL.INVALID_ENUM);
  });
  primordials.Put(P, '_detachEverywhere', function (object) {
    var fb = this._state.framebuffer;
    if (!fb) return;
    var depthOrStencil = false;
    for (var p in fb._attachments) {
      if (fb._attachments[p].object !== object) continue;
      delete fb._attachments[p];
      shapesChanged();
      depthOrStencil = depthOrStencil || Number(p) !== GL.COLOR_ATTACHMENT0;
    }
    if (depthOrStencil) syncDepthStencil(fb);
  });
  primordials.Put(P, 'createRenderbuffer', function () { var r = WebGLRenderbuffer._make(this); emit(OP.createRenderbuffer, r._id); return r; });
  primordials.Put(P, 'deleteRenderbuffer', function (r) {
    if (!this._own(r, WebGLRenderbuffer) || !r || r._deleted) return;
    if (this._state.renderbuffer === r) this._state.renderbuffer = null;
    this._detachEverywhere(r);
    emit(OP.deleteRenderbuffer, r._id); release(r);
  });
  primordials.Put(P, 'isRenderbuffer', function (r) { typeOf(arguments[0], WebGLRenderbuffer); return r instanceof WebGLRenderbuffer && r._ctx === this && !r._deleted && r._bound; });
  primordials.Put(P, 'bindRenderbuffer', function (target, r) {
    if (!this._own(r, WebGLRenderbuffer)) return;
    if (target !== GL.RENDERBUFFER) return this._fail(GL.INVALID_ENUM);
    if (r && r._deleted) return;
    if (r) r._bound = true;
    this._state.renderbuffer = r || null;
    emit(OP.bindRenderbuffer, target, id(r));
  });
  primordials.Put(P, 'renderbufferStorage', function (target, fmt, w, h) {
    if (target !== GL.RENDERBUFFER || !renderbufferFormats[fmt]) return this._fail(GL.INVALID_ENUM);
    var r = this._state.renderbuffer;
    if (!r) return this._fail(GL.INVALID_OPERATION);
    var most = limit(GL.MAX_RENDERBUFFER_SIZE);
    if (w < 0 || h < 0 || w > most || h > most) return this._fail(GL.INVALID_VALUE);
    primordials.Put(r, '_width', w); primordials.Put(r, '_height', h); primordials.Put(r, '_format', fmt);
    shapesChanged();
    makeRoom(w * h * 4);
    // GL ES has no unsized depth-stencil renderbuffer format.
    emit(OP.renderbufferStorage, target, fmt === GL.DEPTH_STENCIL ? 0x88F0 : fmt, w, h);
    if (w && h) this._zeroRenderbuffer(r);
  });
  // WebGL hands out renderbuffers cleared: a framebuffer of the layer's own
  // clears it, and the context's state is put back.
  primordials.Put(P, '_zeroRenderbuffer', function (r) {
    var s = this._state, f = r._format;
    if (!this._scratchFramebuffer) { primordials.Put(this, '_scratchFramebuffer', takeId()); emit(OP.createFramebuffer, this._scratchFramebuffer); }
    var point = f === GL.DEPTH_COMPONENT16 ? GL.DEPTH_ATTACHMENT : f === GL.STENCIL_INDEX8 ? GL.STENCIL_ATTACHMENT
      : f === GL.DEPTH_STENCIL ? GL.DEPTH_STENCIL_ATTACHMENT : GL.COLOR_ATTACHMENT0;
    var mask = point === GL.COLOR_ATTACHMENT0 ? GL.COLOR_BUFFER_BIT : point === GL.DEPTH_ATTACHMENT ? GL.DEPTH_BUFFER_BIT
      : point === GL.STENCIL_ATTACHMENT ? GL.STENCIL_BUFFER_BIT : GL.DEPTH_BUFFER_BIT | GL.STENCIL_BUFFER_BIT;
    emit(OP.bindFramebuffer, GL.FRAMEBUFFER, this._scratchFramebuffer);
    emit(OP.framebufferRenderbuffer, GL.FRAMEBUFFER, point, GL.RENDERBUFFER, r._id);
    this._clearToZero(mask);
    emit(OP.framebufferRenderbuffer, GL.FRAMEBUFFER, point, GL.RENDERBUFFER, 0);
    emit(OP.bindFramebuffer, GL.FRAMEBUFFER, this._framebufferId(s.framebuffer));
  });
  // Clears the bound framebuffer to zeros (depth to 1), then puts the
  // context's masks, clear values and scissor test back.
  primordials.Put(P, '_clearToZero', function (mask) {
    var s = this._state;
    emit(OP.disable, GL.SCISSOR_TEST);
    emit(OP.colorMask, 1, 1, 1, 1); emit(OP.depthMask, 1); emit(OP.stencilMaskSeparate, GL.FRONT_AND_BACK, -1);
    emitF(OP.clearColor, 0, 0, 0, 0); emitF(OP.clearDepth, 1); emit(OP.clearStencil, 0);
    emit(OP.clear, mask);
    if (s.enabled[GL.SCISSOR_TEST]) emit(OP.enable, GL.SCISSOR_TEST);
    emit(OP.colorMask, s.colorMask[0] ? 1 : 0, s.colorMask[1] ? 1 : 0, s.colorMask[2] ? 1 : 0, s.colorMask[3] ? 1 : 0);
    emit(OP.depthMask, s.depthMask ? 1 : 0);
    emit(OP.stencilMaskSeparate, GL.FRONT, s.stencilFront.write); emit(OP.stencilMaskSeparate, GL.BACK, s.stencilBack.write);
    emitF(OP.clearColor, s.clearColor[0], s.clearColor[1], s.clearColor[2], s.clearColor[3]);
    emitF(OP.clearDepth, s.clearDepth); emit(OP.clearStencil, s.clearStencil);
  });
  primordials.Put(P, 'getRenderbufferParameter', function (target, pname) {
    if (target !== GL.RENDERBUFFER) return this._fail(GL.INVALID_ENUM);
    var r = this._state.renderbuffer;
    if (!r) return this._fail(GL.INVALID_OPERATION);
    switch (pname) {
      case GL.RENDERBUFFER_WIDTH: return r._width;
      case GL.RENDERBUFFER_HEIGHT: return r._height;
      case GL.RENDERBUFFER_INTERNAL_FORMAT: return r._format;
      case GL.RENDERBUFFER_RED_SIZE: case GL.RENDERBUFFER_GREEN_SIZE: case GL.RENDERBUFFER_BLUE_SIZE:
      case GL.RENDERBUFFER_ALPHA_SIZE: case GL.RENDERBUFFER_DEPTH_SIZE: case GL.RENDERBUFFER_STENCIL_SIZE:
        return zelogl.queryGL(4, target, pname, 0)[0] | 0;
      default: return this._fail(GL.INVALID_ENUM);
    }
  });

  // ---- shaders and programs --------------------------------------------------------------
  primordials.Put(P, 'createShader', function (type) {
    if (type !== GL.VERTEX_SHADER && type !== GL.FRAGMENT_SHADER) return this._fail(GL.INVALID_ENUM);
    var s = WebGLShader._make(this, type); emit(OP.createShader, s._id, type); return s;
  });
  primordials.Put(P, 'deleteShader', function (s) {
    if (!this._own(s, WebGLShader) || !s || s._deleted || s._flagged) return;
    primordials.Put(s, '_flagged', true);
    if (!s._attached) releaseShader(s);
  });
  primordials.Put(P, 'isShader', function (s) { typeOf(arguments[0], WebGLShader); return s instanceof WebGLShader && s._ctx === this && !s._deleted; });
  primordials.Put(P, 'shaderSource', function (s, source) {
    if (!this._live(s, WebGLShader) || !s) return s ? undefined : this._fail(GL.INVALID_VALUE);
    source = String(source);
    // A text past the length bound is kept unread: its compile refuses it.
    if (source.length <= shaderBounds.sourceLength && !validCharacters(source)) return this._fail(GL.INVALID_VALUE);
    primordials.Put(s, '_source', source);
  });
  // GLSL ES 1.00 takes ASCII only, apart from comments; a backslash only
  // in a directive, which it may continue onto the next line.
  function validCharacters(source) {
    var text = withoutComments(continuedLinesJoined(source), '');
    return !RegExpPrototypeTest(/[^\x09-\x0D\x20-\x7E]/, text) && !RegExpPrototypeTest(/[$@`'"\\]/, StringPrototypeReplace(text, /^[ \t\f\v\r]*#.*$/gm, ''));
  }
  // A shader's text with each comment replaced. Every check of the text is
  // a pass or a pattern that reads it once: a pattern that looks ahead to
  // the end of the text for an ending that never comes, from each of many
  // starts, held the script thread for minutes. A comment left open runs
  // to the end, as the preprocessor reads it.
  function withoutComments(text, replacement) {
    return StringPrototypeReplace(text, /\/\*[\s\S]*?(?:\*\/|(?![\s\S]))|\/\/[^\n]*/g, typeof replacement === 'function' ? replacement : function () {
      return replacement;
    });
  }
  function validName(name) { return !RegExpPrototypeTest(/[^\x20-\x7E]|[$@`'"\\]/, name); }
  primordials.Put(P, 'getShaderSource', function (s) {
    if (!this._live(s, WebGLShader) || !s) return s ? null : this._fail(GL.INVALID_VALUE);
    return s._source;
  });
  primordials.Put(P, 'compileShader', function (s) {
    if (!this._live(s, WebGLShader) || !s) return s ? undefined : this._fail(GL.INVALID_VALUE);
    var text = glslForDriver(s._source, s._type, this._extensions);
    primordials.Put(s, '_compiledSource', text.source);
    primordials.Put(s, '_log', text.error || '');
    primordials.Put(s, '_compiled', !text.error && zelogl.getShaderParameter(text.source, s._type, GL.COMPILE_STATUS) === 1);
    if (!s._compiled && !s._log) s._log = zelogl.getShaderInfoLogEx(text.source, s._type) || 'compile failed';
    // A refused text never reaches the driver: its macros may expand past
    // any bound there.
    emitBlock(OP.shaderSource, [s._id], utf8(text.error ? '' : atFullPrecision(text.source)));
    emit(OP.compileShader, s._id);
  });
  primordials.Put(P, 'getShaderParameter', function (s, pname) {
    if (!this._own(s, WebGLShader) || !s) return s ? null : this._fail(GL.INVALID_VALUE);
    switch (pname) {
      case GL.SHADER_TYPE: return s._type;
      case GL.DELETE_STATUS: return !!s._flagged;
      case GL.COMPILE_STATUS: return s._compiled;
      default: return this._fail(GL.INVALID_ENUM);
    }
  });
  primordials.Put(P, 'getShaderInfoLog', function (s) {
    if (!this._own(s, WebGLShader) || !s) return s ? null : this._fail(GL.INVALID_VALUE);
    return s._log;
  });
  var precisions = [GL.LOW_FLOAT, GL.MEDIUM_FLOAT, GL.HIGH_FLOAT, GL.LOW_INT, GL.MEDIUM_INT, GL.HIGH_INT];
  primordials.Put(P, 'getShaderPrecisionFormat', function (shaderType, precisionType) {
    if ((shaderType !== GL.VERTEX_SHADER && shaderType !== GL.FRAGMENT_SHADER) || !oneOf(precisionType, precisions))
      return this._fail(GL.INVALID_ENUM);
    return WebGLShaderPrecisionFormat._make(zelogl.getShaderPrecisionFormat(shaderType, precisionType));
  });
  primordials.Put(P, 'createProgram', function () { var p = WebGLProgram._make(this); emit(OP.createProgram, p._id); return p; });
  primordials.Put(P, 'deleteProgram', function (p) {
    if (!this._own(p, WebGLProgram) || !p || p._deleted) return;
    primordials.Put(p, '_flagged', true);
    if (this._state.program !== p) { p._deleted = true; this._releaseProgram(p); }
  });
  // The ids of a program's uniform locations go back with it.
  primordials.Put(P, '_releaseProgram', function (p) {
    forget(p);
    emit(OP.deleteProgram, p._id);
    for (var k in p._locations) ArrayPrototypePush(freeIds, p._locations[k]);
    primordials.Put(p, '_locations', ObjectCreate(null));
    ArrayPrototypeForEach(p._shaders, function (s) { if (--s._attached === 0 && s._flagged) releaseShader(s); });
    primordials.Put(p, '_shaders', []);
    ArrayPrototypePush(freeIds, p._id);
  });
  primordials.Put(P, 'isProgram', function (p) { typeOf(arguments[0], WebGLProgram); return p instanceof WebGLProgram && p._ctx === this && !p._deleted; });
  primordials.Put(P, 'attachShader', function (p, s) {
    if (!this._live(p, WebGLProgram) || !this._live(s, WebGLShader)) return;
    if (!p || !s) return this._fail(GL.INVALID_VALUE);
    for (var i = 0; i < p._shaders.length; i++)
      if (p._shaders[i] === s || p._shaders[i]._type === s._type) return this._fail(GL.INVALID_OPERATION);
    ArrayPrototypePush(p._shaders, s); s._attached++;
    emit(OP.attachShader, p._id, s._id);
  });
  primordials.Put(P, 'detachShader', function (p, s) {
    if (!this._live(p, WebGLProgram) || !this._own(s, WebGLShader)) return;
    if (!p || !s) return this._fail(GL.INVALID_VALUE);
    var i = ArrayPrototypeIndexOf(p._shaders, s);
    if (i < 0) return this._fail(GL.INVALID_OPERATION);
    ArrayPrototypeSplice(p._shaders, i, 1);
    emit(OP.detachShader, p._id, s._id);
    if (--s._attached === 0 && s._flagged) releaseShader(s);
  });
  primordials.Put(P, 'getAttachedShaders', function (p) {
    if (!this._live(p, WebGLProgram) || !p) return p ? null : this._fail(GL.INVALID_VALUE);
    return ArrayPrototypeSlice(p._shaders);
  });
  primordials.Put(P, 'bindAttribLocation', function (p, index, name) {
    if (!this._live(p, WebGLProgram) || !p) return p ? undefined : this._fail(GL.INVALID_VALUE);
    name = String(name);
    if (index >= limit(GL.MAX_VERTEX_ATTRIBS) || index < 0) return this._fail(GL.INVALID_VALUE);
    if (name.length > 256) return this._fail(GL.INVALID_VALUE);
    if (RegExpPrototypeTest(/^(webgl_|_webgl_|gl_)/, name)) return this._fail(GL.INVALID_OPERATION);
    if (!validName(name)) return this._fail(GL.INVALID_VALUE);
    p._bound[name] = index;
    emitBlock(OP.bindAttribLocation, [p._id, index], utf8(driverName(name)));
  });
  // The program links on the GL side later; what the script may ask about it
  // is asked now of a program built from the same texts. Every active
  // attribute is bound to the location that program gave it, so the two
  // agree.
  // A failed link of the program in use leaves its last executable drawing
  // (the attributes it reads are kept for the draw checks).
  primordials.Put(P, 'linkProgram', function (p) {
    this._link(p);
    if (!p || !(p instanceof WebGLProgram) || p._ctx !== this || p._deleted) return;
    if (p._linked) p._executable = { attribs: p._attribs };
    else if (this._state.program !== p) p._executable = null;
  });
  primordials.Put(P, '_link', function (p) {
    if (!this._live(p, WebGLProgram) || !p) return p ? undefined : this._fail(GL.INVALID_VALUE);
    var vs = null, fs = null;
    ArrayPrototypeForEach(p._shaders, function (s) { if (s._type === GL.VERTEX_SHADER) vs = s; else fs = s; });
    primordials.Put(p, '_uniforms', ObjectCreate(null)); primordials.Put(p, '_attribs', ObjectCreate(null)); primordials.Put(p, '_uniformList', []); primordials.Put(p, '_attribList', []); primordials.Put(p, '_samplers', []); primordials.Put(p, '_samplerSlots', []); primordials.Put(p, '_units', ObjectCreate(null));
    for (var k in p._locations) ArrayPrototypePush(freeIds, p._locations[k]);
    primordials.Put(p, '_locations', ObjectCreate(null));
    primordials.Put(p, '_link', (p._link || 0) + 1);
    primordials.Put(p, '_linked', false); primordials.Put(p, '_log', '');
    if (!vs || !fs || !vs._compiled || !fs._compiled) {
      primordials.Put(p, '_log', 'a vertex and a fragment shader, both compiled, are needed');
      emit(OP.linkProgram, p._id);
      return;
    }
    primordials.Put(p, '_vs', vs._compiledSource); primordials.Put(p, '_fs', fs._compiledSource);
    var refusal = rowsOf('varying', p._vs, GL.MAX_VARYING_VECTORS) || nameClash(p._vs, p._fs);
    if (refusal) {
      primordials.Put(p, '_log', refusal);
      emit(OP.linkProgram, p._id);
      return;
    }
    var boundText = '';
    for (var n in p._bound) boundText += '#define __bound_' + StringPrototypeReplace(n, /\W/g, '_') + ' ' + p._bound[n] + '\n';
    void boundText;
    primordials.Put(p, '_linked', zelogl.getProgramParameterEx(p._vs, p._fs, '', GL.LINK_STATUS) === 1);
    if (p._linked) this._readProgram(p);
    if (!p._linked) p._log = zelogl.getProgramInfoLogEx(p._vs, p._fs, '') || 'link failed';
    emit(OP.linkProgram, p._id);
    if (this._state.program === p && p._linked) emit(OP.useProgram, p._id);
  });
  primordials.Put(P, '_readProgram', function (p) {
    var count = zelogl.getProgramParameterEx(p._vs, p._fs, '', GL.ACTIVE_ATTRIBUTES);
    var used = ObjectCreate(null), i;
    for (i = 0; i < count; i++) {
      var a = activeInfoOfScript(zelogl.getActiveAttribEx(p._vs, p._fs, '', i));
      if (RegExpPrototypeTest(/^gl_/, a.name)) continue;
      var loc = a.name in p._bound ? p._bound[a.name] : -1;
      ArrayPrototypePush(p._attribList, WebGLActiveInfo._make(a));
      p._attribs[a.name] = { location: loc, size: a.size, type: a.type };
    }
    // Locations: bound ones first, then the lowest free ones; a matrix takes
    // one location per column. Two attributes on one location fail the link.
    var columns = function (type) { return type === GL.FLOAT_MAT4 ? 4 : type === GL.FLOAT_MAT3 ? 3 : type === GL.FLOAT_MAT2 ? 2 : 1; };
    var max = limit(GL.MAX_VERTEX_ATTRIBS);
    for (var name in p._attribs) {
      var at = p._attribs[name];
      if (at.location < 0) continue;
      for (i = 0; i < columns(at.type) * at.size; i++) {
        if (used[at.location + i] || at.location + i >= max) { primordials.Put(p, '_linked', false); return; }
        used[at.location + i] = true;
      }
    }
    for (name in p._attribs) {
      at = p._attribs[name];
      if (at.location >= 0) continue;
      var need = columns(at.type) * at.size;
      for (var start = 0; start + need <= max; start++) {
        var free = true;
        for (i = 0; i < need; i++) if (used[start + i]) free = false;
        if (free) break;
      }
      if (start + need > max) { primordials.Put(p, '_linked', false); return; }
      at.location = start;
      for (i = 0; i < need; i++) used[start + i] = true;
      emitBlock(OP.bindAttribLocation, [p._id, start], utf8(driverName(name)));
    }
    count = zelogl.getProgramParameterEx(p._vs, p._fs, '', GL.ACTIVE_UNIFORMS);
    for (i = 0; i < count; i++) {
      var u = activeInfoOfScript(zelogl.getActiveUniformEx(p._vs, p._fs, '', i));
      ArrayPrototypePush(p._uniformList, WebGLActiveInfo._make(u));
      var base = StringPrototypeReplace(u.name, /\[0\]$/, '');
      var entry = { name: u.name, type: u.type, size: u.size, base: base, element: 0 };
      p._uniforms[base] = entry;
      if (u.type === GL.SAMPLER_2D || u.type === GL.SAMPLER_CUBE) {
        ArrayPrototypePush(p._samplers, entry);
        for (var slot = 0; slot < u.size; slot++)
          ArrayPrototypePush(p._samplerSlots, { key: base + '[' + slot + ']', cube: u.type === GL.SAMPLER_CUBE });
      }
      if (u.size > 1 || base !== u.name) {
        p._uniforms[base + '[0]'] = entry;
        for (var e = 1; e < u.size; e++) p._uniforms[base + '[' + e + ']'] = { name: base + '[' + e + ']', type: u.type, size: u.size - e, base: base, element: e };
      }
    }
  });
  primordials.Put(P, 'validateProgram', function (p) {
    if (!this._live(p, WebGLProgram) || !p) return p ? undefined : this._fail(GL.INVALID_VALUE);
    primordials.Put(p, '_validated', p._linked);
    emit(OP.validateProgram, p._id);
  });
  primordials.Put(P, 'getProgramParameter', function (p, pname) {
    if (!this._own(p, WebGLProgram) || !p) return p ? null : this._fail(GL.INVALID_VALUE);
    switch (pname) {
      case GL.LINK_STATUS: return p._linked;
      case GL.DELETE_STATUS: return !!p._flagged;
      case GL.VALIDATE_STATUS: return p._validated;
      case GL.ATTACHED_SHADERS: return p._shaders.length;
      case GL.ACTIVE_ATTRIBUTES: return p._attribList.length;
      case GL.ACTIVE_UNIFORMS: return p._uniformList.length;
      default: return this._fail(GL.INVALID_ENUM);
    }
  });
  primordials.Put(P, 'getProgramInfoLog', function (p) {
    if (!this._own(p, WebGLProgram) || !p) return p ? null : this._fail(GL.INVALID_VALUE);
    return p._log;
  });
  primordials.Put(P, 'getActiveAttrib', function (p, i) {
    if (!this._live(p, WebGLProgram) || !p) return p ? null : this._fail(GL.INVALID_VALUE);
    i = i >>> 0;
    if (i >= p._attribList.length) return this._fail(GL.INVALID_VALUE);
    return p._attribList[i];
  });
  primordials.Put(P, 'getActiveUniform', function (p, i) {
    if (!this._live(p, WebGLProgram) || !p) return p ? null : this._fail(GL.INVALID_VALUE);
    i = i >>> 0;
    if (i >= p._uniformList.length) return this._fail(GL.INVALID_VALUE);
    return p._uniformList[i];
  });
  primordials.Put(P, 'getAttribLocation', function (p, name) {
    if (!this._live(p, WebGLProgram) || !p) return p ? -1 : (this._fail(GL.INVALID_VALUE), -1);
    name = String(name);
    if (name.length > 256 || !validName(name)) { this._fail(GL.INVALID_VALUE); return -1; }
    if (!p._linked) { this._fail(GL.INVALID_OPERATION); return -1; }
    return name in p._attribs ? p._attribs[name].location : -1;
  });
  // One location object per (program, name), released with the program.
  primordials.Put(P, 'getUniformLocation', function (p, name) {
    if (!this._live(p, WebGLProgram) || !p) return p ? null : this._fail(GL.INVALID_VALUE);
    name = String(name);
    if (name.length > 256 || !validName(name)) return this._fail(GL.INVALID_VALUE);
    if (!p._linked) return this._fail(GL.INVALID_OPERATION);
    if (RegExpPrototypeTest(/^(webgl_|_webgl_|gl_)/, name)) return null;
    var entry = p._uniforms[name];
    if (!entry) return null;
    var locationId = p._locations[name];
    if (!locationId) {
      locationId = p._locations[name] = takeId();
      emitBlock(OP.getUniformLocation, [p._id, locationId], utf8(driverName(name)));
    }
    var location = ObjectCreate(WebGLUniformLocation.prototype);
    location._ctx = this; primordials.Put(location, '_id', locationId); primordials.Put(location, '_program', p); primordials.Put(location, '_entry', entry);
    primordials.Put(location, '_link', p._link);
    return location;
  });
  primordials.Put(P, 'useProgram', function (p) {
    if (!this._live(p, WebGLProgram)) return;
    if (p && !p._linked) return this._fail(GL.INVALID_OPERATION);
    var old = this._state.program;
    this._state.program = p || null;
    emit(OP.useProgram, id(p));
    if (old && old !== p && old._flagged && !old._deleted) { old._deleted = true; this._releaseProgram(old); }
  });
  // The components of a uniform's type and their kind (0 float, 1 int, 2
  // bool); undefined for another type. A switch, not a table: it is asked
  // at every uniform call.
  var floatShapes = [[1, 0], [2, 0], [3, 0], [4, 0]], intShapes = [[1, 1], [2, 1], [3, 1], [4, 1]];
  var boolShapes = [[1, 2], [2, 2], [3, 2], [4, 2]], matrixShapes = [[4, 0], [9, 0], [16, 0]];
  function uniformShape(type) {
    switch (type) {
      case GL.FLOAT: return floatShapes[0];
      case GL.FLOAT_VEC2: return floatShapes[1];
      case GL.FLOAT_VEC3: return floatShapes[2];
      case GL.FLOAT_VEC4: return floatShapes[3];
      case GL.FLOAT_MAT2: return matrixShapes[0];
      case GL.FLOAT_MAT3: return matrixShapes[1];
      case GL.FLOAT_MAT4: return matrixShapes[2];
      case GL.INT: case GL.SAMPLER_2D: case GL.SAMPLER_CUBE: return intShapes[0];
      case GL.INT_VEC2: return intShapes[1];
      case GL.INT_VEC3: return intShapes[2];
      case GL.INT_VEC4: return intShapes[3];
      case GL.BOOL: return boolShapes[0];
      case GL.BOOL_VEC2: return boolShapes[1];
      case GL.BOOL_VEC3: return boolShapes[2];
      case GL.BOOL_VEC4: return boolShapes[3];
      default: return undefined;
    }
  }
  primordials.Put(P, 'getUniform', function (p, location) {
    if (!this._live(p, WebGLProgram) || !this._own(location, WebGLUniformLocation)) return null;
    if (!p || !location) return this._fail(GL.INVALID_VALUE);
    if (!p._linked || !isLocationOf(p, location)) return this._fail(GL.INVALID_OPERATION);
    var shape = uniformShape(location._entry.type);
    if (!shape) return null;
    var values = zelogl.queryGL(shape[1] ? 10 : 9, p._id, location._id, shape[0]);
    if (shape[1] === 2) values = ArrayPrototypeMap(values, function (v) { return v !== 0; });
    if (shape[0] === 1) return values.length ? values[0] : null;
    if (shape[1] === 0) return TypedArrayOfList(Float32Array, values);
    if (shape[1] === 1) return TypedArrayOfList(Int32Array, values);
    return values;
  });
  // A location stays valid until its program links again.
  function isLocationOf(p, location) { return location._program === p && location._link === p._link; }

  // ---- uniforms --------------------------------------------------------------------------
  // The location's id, or 0 when nothing is to be written: null is a quiet
  // no-op, a location of another program an error.
  primordials.Put(P, '_uniformTarget', function (l, kind, count) {
    if (l === null || l === undefined) return 0;
    if (!this._own(l, WebGLUniformLocation)) return 0;
    var p = this._state.program;
    if (!p) return this._fail(GL.INVALID_OPERATION), 0;
    if (!isLocationOf(p, l)) return this._fail(GL.INVALID_OPERATION), 0;
    var shape = uniformShape(l._entry.type);
    var sampler = l._entry.type === GL.SAMPLER_2D || l._entry.type === GL.SAMPLER_CUBE;
    if (kind === 'f' && shape[1] === 1) return this._fail(GL.INVALID_OPERATION), 0;
    if (kind === 'i' && shape[1] === 0) return this._fail(GL.INVALID_OPERATION), 0;
    if (kind === 'm' && !(l._entry.type >= GL.FLOAT_MAT2 && l._entry.type <= GL.FLOAT_MAT4)) return this._fail(GL.INVALID_OPERATION), 0;
    if (kind !== 'm' && l._entry.type >= GL.FLOAT_MAT2 && l._entry.type <= GL.FLOAT_MAT4) return this._fail(GL.INVALID_OPERATION), 0;
    if (count !== shape[0] && kind !== 'm') return this._fail(GL.INVALID_OPERATION), 0;
    if (kind === 'm' && count * count !== shape[0]) return this._fail(GL.INVALID_OPERATION), 0;
    if (sampler && kind === 'f') return this._fail(GL.INVALID_OPERATION), 0;
    return l._id;
  });
  function defineScalarUniforms(kind, base, ops) {
    ArrayPrototypeForEach([1, 2, 3, 4], function (count) {
      var floats = kind === 'f';
      P['uniform' + count + base] = function (l, x, y, z, w) {
        var target = this._uniformTarget(l, kind === 'f' ? 'f' : 'i', count);
        if (!target) return;
        if (kind === 'i' && (l._entry.type === GL.SAMPLER_2D || l._entry.type === GL.SAMPLER_CUBE)) {
          if (x < 0 || x >= limit(GL.MAX_COMBINED_TEXTURE_IMAGE_UNITS)) return this._fail(GL.INVALID_VALUE);
          this._samplerUnits(l, [x]);
        }
        if (!encoder.op(ops[count - 1], count + 1)) return;
        encoder.i(target);
        if (floats) {
          encoder.f(x);
          if (count > 1) encoder.f(y);
          if (count > 2) encoder.f(z);
          if (count > 3) encoder.f(w);
        } else {
          encoder.i(x);
          if (count > 1) encoder.i(y);
          if (count > 2) encoder.i(z);
          if (count > 3) encoder.i(w);
        }
      };
      // The interface's argument count, which callers with fewer arguments are held to.
      ObjectDefineProperty(P['uniform' + count + base], 'length', { value: count + 1 });
    });
  }
  // The texture units a program's samplers read, for the feedback check.
  primordials.Put(P, '_samplerUnits', function (l, values) {
    var units = l._program._units || (l._program._units = ObjectCreate(null));
    for (var i = 0; i < values.length; i++) units[l._entry.base + '[' + ((l._entry.element || 0) + i) + ']'] = values[i];
  });
  // True when the bound framebuffer's colour texture is one the program reads.
  primordials.Put(P, '_feedbackLoop', function () {
    var fb = this._state.framebuffer, p = this._state.program;
    var at = fb && fb._attachments[GL.COLOR_ATTACHMENT0];
    if (!at || !at.info.texture || !p) return false;
    var units = p._units || ObjectCreate(null), slots = p._samplerSlots || [];
    for (var i = 0; i < slots.length; i++) {
      var bound = this._state.units[units[slots[i].key] || 0];
      if (bound && (bound[2] === at.object || bound.cube === at.object)) return true;
    }
    return false;
  });
  defineScalarUniforms('f', 'f', [OP.uniform1f, OP.uniform2f, OP.uniform3f, OP.uniform4f]);
  defineScalarUniforms('i', 'i', [OP.uniform1i, OP.uniform2i, OP.uniform3i, OP.uniform4i]);
  function arrayOf(v, Type) {
    if (v instanceof Type) return v;
    if (ArrayIsArray(v)) return TypedArrayOfList(Type, v);
    return null;
  }
  primordials.Put(P, '_uniformVector', function (l, v, kind, count, op) {
    if (l === null || l === undefined) {
      if (!arrayOf(v, kind === 'f' ? Float32Array : Int32Array)) throw new TypeError('uniform: not an array');
      return;
    }
    var values = arrayOf(v, kind === 'f' ? Float32Array : Int32Array);
    if (!values) throw new TypeError('uniform: not an array');
    var target = this._uniformTarget(l, kind, count);
    if (!target) return;
    if (values.length === 0 || values.length % count) return this._fail(GL.INVALID_VALUE);
    if (values.length > count && l._entry.size === 1 && !l._entry.element) return this._fail(GL.INVALID_OPERATION);
    var most = count * (l._entry.size || 1);
    if (values.length > most) values = TypedArrayPrototypeSubarray(values, 0, most);
    if (l._entry.type === GL.SAMPLER_2D || l._entry.type === GL.SAMPLER_CUBE) this._samplerUnits(l, values);
    if (l._entry.type === GL.SAMPLER_2D || l._entry.type === GL.SAMPLER_CUBE) {
      for (var i = 0; i < values.length; i++)
        if (values[i] < 0 || values[i] >= limit(GL.MAX_COMBINED_TEXTURE_IMAGE_UNITS)) return this._fail(GL.INVALID_VALUE);
    }
    emitValues(op, values, target);
  });
  ArrayPrototypeForEach([1, 2, 3, 4], function (count) {
    var floats = OP['uniform' + count + 'fv'], ints = OP['uniform' + count + 'iv'];
    P['uniform' + count + 'fv'] = function (l, v) { this._uniformVector(l, v, 'f', count, floats); };
    P['uniform' + count + 'iv'] = function (l, v) { this._uniformVector(l, v, 'i', count, ints); };
  });
  ArrayPrototypeForEach([[OP.uniformMatrix2fv, 2], [OP.uniformMatrix3fv, 3], [OP.uniformMatrix4fv, 4]], function (entry) {
    P['uniformMatrix' + entry[1] + 'fv'] = function (l, transpose, v) {
      var values = arrayOf(v, Float32Array);
      if (!values) throw new TypeError('uniformMatrix: not an array');
      if (l === null || l === undefined) return;
      var target = this._uniformTarget(l, 'm', entry[1]);
      if (!target) return;
      if (transpose) return this._fail(GL.INVALID_VALUE);
      var n = entry[1] * entry[1];
      if (values.length === 0 || values.length % n) return this._fail(GL.INVALID_VALUE);
      if (values.length > n && l._entry.size === 1) return this._fail(GL.INVALID_OPERATION);
      emitValues(entry[0], values, target, 0);
    };
  });

  // ---- shader texts for the driver ---------------------------------------------------------
  // The extension directives a WebGL shader may use, by the extension the
  // script must have enabled for each.
  var shaderExtensions = table({
    GL_OES_standard_derivatives: 'OES_standard_derivatives',
    GL_EXT_shader_texture_lod: 'EXT_shader_texture_lod',
    GL_EXT_frag_depth: 'EXT_frag_depth'
  });
  // Extension directives are read from the preprocessed text, so that those
  // in comments and false branches count for nothing, as in a browser.
  function extensionDirectives(live, enabled) {
    var error = null;
    StringPrototypeReplace(live, /^[ \t]*#[ \t]*extension[ \t]+(\w+)[ \t]*:[ \t]*(\w+)/gm, function (all, name, behaviour) {
      var needed = shaderExtensions[name];
      if (name === 'all') return all;
      if ((!needed || !enabled[needed]) && (behaviour === 'require' || behaviour === 'enable'))
        if (behaviour === 'require' || needed) error = error || 'ERROR: extension ' + name + ' is not supported';
      return all;
    });
    return error;
  }
  // A line ending in a backslash goes on with the next, as in later GLSL
  // versions and browsers; the joined line is followed by as many empty
  // ones, so the lines of logs keep their numbers.
  function continuedLinesJoined(source) {
    if (!RegExpPrototypeTest(/\\\r?\n/, source)) return source;
    var lines = [], joined = '', carried = 0;
    ArrayPrototypeForEach(StringPrototypeSplit(source, '\n'), function (line) {
      if (RegExpPrototypeTest(/\\\r?$/, line)) { joined += StringPrototypeReplace(line, /\\\r?$/, ''); carried++; return; }
      ArrayPrototypePush(lines, joined + line);
      for (; carried > 0; carried--) ArrayPrototypePush(lines, '');
      joined = '';
    });
    if (carried) ArrayPrototypePush(lines, joined);
    for (; carried > 1; carried--) ArrayPrototypePush(lines, '');
    return ArrayPrototypeJoin(lines, '\n');
  }
  // A #version line the preprocessor dropped (one in a false branch) is
  // gone for browsers too; the compilers below would still read it.
  function deadVersionsBlanked(shown, live) {
    if (RegExpPrototypeTest(/^[ \t]*#[ \t]*version\b/m, live)) return shown;
    return StringPrototypeReplace(shown, /^[ \t]*#[ \t]*version\b.*$/gm, '');
  }
  // The driver refuses an extension directive after the first declaration,
  // which browsers take: the live directives go first, after any #version,
  // and every other one is blanked.
  var extensionLine = /^[ \t]*#[ \t]*extension\b.*$/gm;
  function extensionsFirst(text, live) {
    var directives = StringPrototypeMatch(live, extensionLine);
    if (!directives) return text;
    var lines = StringPrototypeSplit(StringPrototypeReplace(text, extensionLine, ''), '\n');
    var version = ArrayPrototypeFindIndex(lines, function (line) { return RegExpPrototypeTest(/^[ \t]*#[ \t]*version\b/, line); });
    ReflectApply(ArrayPrototypeSplice, undefined, ArrayPrototypeConcat([lines, version + 1, 0], directives));
    return ArrayPrototypeJoin(lines, '\n');
  }
  function warn(text) {
    var write = console.warn;
    if (typeof write === 'function') FunctionPrototypeCall(write, console, text);
  }
  // Desktop browsers compute every shader in full floats whatever precision
  // it declares; the driver here computes lowp and mediump in half floats,
  // which puts a vertex or a texture coordinate near the end of its range a
  // fraction of a pixel or texel off, so the tile beside another in an atlas
  // shows as a faint line at its edge. The drawing context compiles the
  // shader at highp throughout; the checks (compile and link status, and
  // with it the rule that a uniform has one precision in both shaders) read
  // the text as written.
  function atFullPrecision(text) { return StringPrototypeReplace(text, /\b(?:lowp|mediump)\b/g, 'highp'); }
  function glslForDriver(source, type, enabled) {
    // A text past the length bound is refused before any work on it.
    if (source.length > shaderBounds.sourceLength) {
      var tooLong = 'ERROR: the shader source is longer than ' + shaderBounds.sourceLength + ' characters';
      warn('WebGL: shader refused: ' + StringPrototypeSlice(tooLong, 7));
      return { source: '', error: tooLong };
    }
    // What the compilers read: a macro body no line names again costs them
    // per token whatever it holds, and is left out when it cannot matter.
    var shown = zelogl.withoutUnusedMacroBodiesEx(hideDisabledMacros(continuedLinesJoined(source), enabled));
    var error = null;
    var live = zelogl.preprocessShaderEx(shown, type);
    if (!error && !live) error = zelogl.validateShaderEx(shown, type) || 'ERROR: the shader does not preprocess';
    if (!error) error = shaderComplexity(live);
    if (error && StringPrototypeIndexOf(error, 'ERROR: the shader') === 0) warn('WebGL: shader refused: ' + StringPrototypeSlice(error, 7));
    if (!error) error = extensionDirectives(live, enabled);
    var code = withoutComments(source, ' ');
    if (!error && RegExpPrototypeTest(/\b(webgl_|_webgl_)\w*/, code)) error = 'ERROR: identifiers starting with webgl_ are reserved';
    if (!error && RegExpPrototypeTest(/\w{257,}/, code)) error = 'ERROR: identifier longer than 256 characters';
    if (!error && RegExpPrototypeTest(/^[ \t]*#[ \t]*version[ \t]+(?!100\b)/m, live)) error = 'ERROR: only #version 100 is supported';
    if (error) return { source: '', error: error };
    var driverText = constantCommasFolded(limitsAsAnswered(laterWordsRenamed(deadVersionsBlanked(shown, live))));
    error = uniformRows(live, type) || zelogl.validateShaderEx(driverText, type) || webglLimits(live);
    return { source: invariantFragmentVaryings(extensionsFirst(driverText, live), type), error: error };
  }
  // Browsers' translators fold a comma expression of constants in an
  // initializer that must be constant (a const or a global one), which the
  // front end and the driver refuse. Such a parenthesised list keeps only
  // its last operand when nothing it drops assigns; what is dropped turns
  // to spaces, so lines and columns stay where they were.
  function constantCommasFolded(text) {
    if (StringPrototypeIndexOf(text, ',') < 0) return text;
    var blank = function (s) { return StringPrototypeReplace(s, /[^\n]/g, ' '); };
    var plain = StringPrototypeReplace(withoutComments(text, blank), /^[ \t]*#.*$/gm, blank);
    // The text is split into characters only once a list is folded: a
    // megabyte's text with nothing to fold is handed on as it came.
    var chars = ObjectCreate(null), braces = 0, start = 0;
    chars.text = text;
    chars.list = null;
    for (var i = 0; i <= plain.length; i++) {
      var c = plain[i];
      if (i < plain.length && c !== ';' && c !== '{' && c !== '}') continue;
      if (braces === 0 || RegExpPrototypeTest(/^\s*const\b/, StringPrototypeSlice(plain, start, i))) foldInitializers(plain, chars, start, i);
      if (c === '{') braces++;
      else if (c === '}') braces = MathMax(0, braces - 1);
      start = i + 1;
    }
    return chars.list ? ArrayPrototypeJoin(chars.list, '') : text;
  }
  // Each "= initializer" of one declaration, up to its comma or its end.
  function foldInitializers(plain, chars, from, to) {
    for (var i = from, depth = 0, init = -1; i <= to; i++) {
      var c = plain[i];
      if (c === '(' || c === '[') depth++;
      else if (c === ')' || c === ']') depth--;
      else if (depth === 0 && c === '=' && !RegExpPrototypeTest(/[=!<>]/, plain[i - 1]) && plain[i + 1] !== '=') init = i + 1;
      else if (depth === 0 && (c === ',' || i === to) && init >= 0) { foldGroups(plain, chars, init, i); init = -1; }
    }
  }
  // A parenthesis after a name or an index opens arguments, not a list.
  function calledAt(plain, open) {
    var before = open - 1;
    while (before >= 0 && RegExpPrototypeTest(/\s/, plain[before])) before--;
    return before >= 0 && RegExpPrototypeTest(/[\w\]]/, plain[before]);
  }
  // One pass: each group, once closed, knows its last comma; whether an
  // assignment lies before that comma is read from a running count, and
  // the spans to blank are marked and blanked in a second pass, however
  // deep the groups nest.
  function foldGroups(plain, chars, from, to) {
    var open = [], assignments = [0], marks = [];
    for (var i = from; i < to; i++) {
      var c = plain[i], next = plain[i + 1];
      var assigns = (c === '=' && next !== '=' && (i === from || !RegExpPrototypeTest(/[=!<>]/, plain[i - 1]))) ||
                    ((c === '+' || c === '-') && next === c);
      ArrayPrototypePush(assignments, assignments[i - from] + (assigns ? 1 : 0));
      ArrayPrototypePush(marks, 0);
      if (c === '(' || c === '[') ArrayPrototypePush(open, { at: i, list: c === '(' && !calledAt(plain, i), last: -1 });
      else if (c === ',' && open.length) open[open.length - 1].last = i;
      else if ((c === ')' || c === ']') && open.length) {
        var group = ArrayPrototypePop(open);
        if (!group.list || group.last < 0 || assignments[group.last - from] > assignments[group.at + 1 - from]) continue;
        marks[group.at + 1 - from]++;
        marks[group.last + 1 - from]--;
      }
    }
    for (var k = from, blanked = 0; k < to; k++) {
      blanked += marks[k - from];
      if (blanked <= 0 || chars.text[k] === '\n') continue;
      if (!chars.list) chars.list = StringPrototypeSplit(chars.text, '');
      chars.list[k] = ' ';
    }
  }
  // The shader's built-in limits as getParameter answers them, where the
  // driver would give its own, larger ones. No extension adds draw buffers.
  var builtinLimits = table({
    gl_MaxVertexAttribs: GL.MAX_VERTEX_ATTRIBS, gl_MaxVertexUniformVectors: GL.MAX_VERTEX_UNIFORM_VECTORS,
    gl_MaxVaryingVectors: GL.MAX_VARYING_VECTORS, gl_MaxVertexTextureImageUnits: GL.MAX_VERTEX_TEXTURE_IMAGE_UNITS,
    gl_MaxCombinedTextureImageUnits: GL.MAX_COMBINED_TEXTURE_IMAGE_UNITS,
    gl_MaxTextureImageUnits: GL.MAX_TEXTURE_IMAGE_UNITS, gl_MaxFragmentUniformVectors: GL.MAX_FRAGMENT_UNIFORM_VECTORS
  });
  function limitsAsAnswered(source) {
    return ArrayPrototypeJoin(ArrayPrototypeMap(StringPrototypeSplit(source, '\n'), function (line) {
      if (RegExpPrototypeTest(directiveKept, line)) return line;
      return StringPrototypeReplace(line, /\bgl_Max\w+\b/g, function (name) {
        if (name === 'gl_MaxDrawBuffers') return '1';
        return builtinLimits[name] ? String(limit(builtinLimits[name])) : name;
      });
    }), '\n');
  }
  // Words GLSL ES 1.00 leaves free that the checking front end or the
  // driver take for keywords, types or methods of later versions: both see
  // them under a prefix no script's name may carry, and names the script
  // sees are mapped back. "length" is renamed only where it is not a call:
  // a struct member of that name reads as the later method otherwise.
  var laterWords = new RegExp('\\b(case|uint|uvec[234]|filter|common|partition|active|samplerExternalOES|' +
    'd?mat[234]x[234]|dmat[234]|[iu]?image(?:[123]D|Cube|2DRect|Buffer|2DMS)(?:Array)?|' +
    '[iu]sampler(?:[123]D|Cube|2DRect|Buffer|2DMS)(?:Array)?|' +
    'sampler(?:1DArray|2DArray|CubeArray)(?:Shadow)?|sampler(?:2DMS(?:Array)?|Buffer|CubeShadow))\\b', 'g');
  var laterLength = /\blength\b(?!\s*\()/g;
  var renamedPrefix = 'webgl_';
  var directiveKept = /^[ \t]*#[ \t]*(?:extension|pragma|version|line|error)\b/;
  function laterWordsRenamed(source) {
    return ArrayPrototypeJoin(ArrayPrototypeMap(StringPrototypeSplit(source, '\n'), function (line) {
      if (RegExpPrototypeTest(directiveKept, line)) return line;
      line = StringPrototypeReplace(line, laterWords, renamedPrefix + '$1');
      return RegExpPrototypeTest(/^[ \t]*#/, line) ? line : StringPrototypeReplace(line, laterLength, renamedPrefix + 'length');
    }), '\n');
  }
  // A variable's name as the driver knows it, and back.
  function driverName(name) {
    return StringPrototypeReplace(StringPrototypeReplace(name, laterWords, renamedPrefix + '$1'), /\blength\b/g, renamedPrefix + 'length');
  }
  function scriptName(name) { return StringPrototypeReplace(name, /\bwebgl_(\w)/g, '$1'); }
  function activeInfoOfScript(info) { return { name: scriptName(info.name), size: info.size, type: info.type }; }
  // What a shader may ask of the compiler below, as browsers bound it: the
  // driver's compiler can take the machine's memory and minutes on a text
  // far beyond these, and a game's shader is outside input.
  var shaderBounds = { sourceLength: 2 * 1024 * 1024, callDepth: 256, expressionDepth: 256, functions: 8192,
                      inlinedLevels: 2048 };
  var shaderKeywords = table({ 'if': 1, 'for': 1, 'while': 1, 'return': 1, 'else': 1, 'do': 1 });
  // Parentheses and brackets nest; within one level every operator since
  // the last comma may add a level to the tree, so their sum bounds its depth.
  function expressionDepthOf(live) {
    var levels = [0], deepest = 0, pattern = /[()[\],;{}]|[-+*\/%<>=!&|^?]+/g, match;
    while ((match = RegExpPrototypeExec(pattern, live))) {
      var token = match[0];
      if (token === '(' || token === '[') ArrayPrototypePush(levels, 0);
      else if (token === ')' || token === ']') { if (levels.length > 1) ArrayPrototypePop(levels); }
      else if (token === ',' || token === ';') levels[levels.length - 1] = 0;
      else if (token === '{' || token === '}') levels = [0];
      else levels[levels.length - 1]++;
      var depth = levels.length;
      for (var i = 0; i < levels.length; i++) depth += levels[i];
      if (depth > deepest) deepest = depth;
      if (deepest > shaderBounds.expressionDepth) break;
    }
    return deepest;
  }
  // The functions a text defines, each with the names it calls (the last
  // overload's: overloads often call each other) and the depth of its
  // deepest expression.
  function functionCalls(live) {
    var calls = ObjectCreate(null), depths = ObjectCreate(null);
    var head = /\b(\w+)\s*\([^(){};]*\)\s*\{/g, match;
    while ((match = RegExpPrototypeExec(head, live))) {
      var open = head.lastIndex - 1, depth = 0, end = open;
      for (; end < live.length; end++) {
        if (live[end] === '{') depth++;
        else if (live[end] === '}' && --depth === 0) break;
      }
      var called = [], body = StringPrototypeSlice(live, open, end), call = /\b(\w+)\s*\(/g, name;
      while ((name = RegExpPrototypeExec(call, body))) if (!shaderKeywords[name[1]]) ArrayPrototypePush(called, name[1]);
      calls[match[1]] = called;
      depths[match[1]] = MathMax(depths[match[1]] || 0, expressionDepthOf(body));
      head.lastIndex = end;
    }
    return { calls: calls, depths: depths };
  }
  function callDepthOf(calls) {
    var depths = ObjectCreate(null), most = shaderBounds.callDepth + 1;
    function depthOf(name, level) {
      if (name in depths) return depths[name];
      if (level > most) return most;
      var deepest = 0, called = calls[name];
      for (var i = 0; i < called.length && deepest < most; i++)
        if (called[i] in calls) deepest = MathMax(deepest, depthOf(called[i], level + 1));
      return (depths[name] = MathMin(most, deepest + 1));
    }
    var deepest = 0;
    for (var name in calls) deepest = MathMax(deepest, depthOf(name, 1));
    return deepest;
  }
  // The driver inlines every call and grafts the inlined bodies into
  // expression trees that grow with each call made in sequence; its
  // compiler walks them recursively and runs out of stack past a few
  // thousand levels. A function brings its own deepest expression and the
  // levels of every call it makes, as often as it makes them.
  function inlinedLevelsOf(calls, depths) {
    var levels = ObjectCreate(null), most = shaderBounds.inlinedLevels + 1;
    function levelsOf(name) {
      if (name in levels) return levels[name];
      levels[name] = 0; // an overload of the same name; recursion is refused before
      var sum = depths[name], called = calls[name];
      for (var i = 0; i < called.length && sum < most; i++)
        if (called[i] in calls) sum += levelsOf(called[i]);
      return (levels[name] = MathMin(most, sum));
    }
    return 'main' in calls ? levelsOf('main') : 0;
  }
  function shaderComplexity(live) {
    var functions = functionCalls(live), calls = functions.calls;
    if (ObjectKeys(calls).length > shaderBounds.functions)
      return 'ERROR: the shader defines more than ' + shaderBounds.functions + ' functions';
    if (callDepthOf(calls) > shaderBounds.callDepth)
      return 'ERROR: the shader nests function calls deeper than ' + shaderBounds.callDepth;
    if (inlinedLevelsOf(calls, functions.depths) > shaderBounds.inlinedLevels)
      return 'ERROR: the shader calls its functions more than its inlined expressions can hold (' +
             shaderBounds.inlinedLevels + ' levels)';
    if (expressionDepthOf(live) > shaderBounds.expressionDepth)
      return 'ERROR: the shader nests an expression deeper than ' + shaderBounds.expressionDepth;
    return null;
  }
  // "#pragma STDGL invariant(all)" makes a fragment shader's varyings
  // invariant in GLSL ES 1.00; the driver ignores it there, so the
  // varyings are declared invariant one by one.
  function invariantFragmentVaryings(source, type) {
    var pragma = /^[ \t]*#[ \t]*pragma[ \t]+STDGL[ \t]+invariant[ \t]*\([ \t]*all[ \t]*\)[ \t]*$/m;
    if (type !== GL.FRAGMENT_SHADER || !RegExpPrototypeTest(pragma, source)) return source;
    return StringPrototypeReplace(StringPrototypeReplace(source, pragma, ''), /\bvarying\s+(?:(?:lowp|mediump|highp)\s+)?\w+\s+([^;]*)(;?)/g, function (all, names, end) {
      if (!end) return all;
      return all + ArrayPrototypeJoin(ArrayPrototypeMap(StringPrototypeSplit(names, ','), function (name) {
        return ' invariant ' + StringPrototypeTrim(StringPrototypeReplace(name, /\[.*$/, '')) + ';';
      }), '');
    });
  }
  // Rows of four components that the variables of one kind need at least,
  // by GLSL ES 1.00's packing: a vec4, a vec3 and each column of a matrix
  // take a row, two vec2 share a row, scalars fill what is left. A shader is
  // refused only when even this least count is over the limit.
  var shapes = table({ mat2: [4, 2], mat3: [3, 3], mat4: [4, 4], vec2: [2, 1], ivec2: [2, 1], bvec2: [2, 1],
                 vec3: [3, 1], ivec3: [3, 1], bvec3: [3, 1], vec4: [4, 1], ivec4: [4, 1], bvec4: [4, 1] });
  function rowsOf(kind, source, limitName) {
    var text = withoutComments(source, ' ');
    // A declaration's names run to its semicolon; one without is no
    // declaration, and nothing after it has one either.
    var pattern = new RegExp('\\b' + kind + '\\s+(?:(?:lowp|mediump|highp)\\s+)?(\\w+)\\s+([^;]*)(;?)', 'g');
    var most = limit(limitName), count = { 1: 0, 2: 0, 3: 0, 4: 0 }, longest = 0, match;
    while ((match = RegExpPrototypeExec(pattern, text)) && match[3]) {
      var shape = shapes[match[1]] || [1, 1];
      ArrayPrototypeForEach(StringPrototypeSplit(match[2], ','), function (name) {
        var size = RegExpPrototypeExec(/\[\s*(\d+)\s*\]/, name), rows = shape[1] * (size ? parseInt(size[1], 10) : 1);
        count[shape[0]] += rows;
        // An array keeps its elements in one column, a row each.
        longest = MathMax(longest, rows);
      });
    }
    if (longest > most) return 'ERROR: ' + kind + ' storage exceeds ' + most + ' vectors';
    var rows = count[4] + count[3] + MathCeil(MathMax(0, 2 * count[2] + count[1] - count[3]) / 4);
    return rows > most ? 'ERROR: ' + kind + ' storage exceeds ' + most + ' vectors' : null;
  }
  // WebGL refuses a program whose attribute shares its name with a uniform.
  function declared(kind, source) {
    var names = ObjectCreate(null), pattern = new RegExp('\\b' + kind + '\\s+(?:(?:lowp|mediump|highp)\\s+)?\\w+\\s+([^;]*)(;?)', 'g'), match;
    while ((match = RegExpPrototypeExec(pattern, source)) && match[2]) {
      ArrayPrototypeForEach(StringPrototypeSplit(match[1], ','), function (name) { names[StringPrototypeTrim(StringPrototypeReplace(name, /\[.*$/, ''))] = true; });
    }
    return names;
  }
  function nameClash(vs, fs) {
    var attributes = declared('attribute', vs), uniforms = declared('uniform', fs);
    for (var name in attributes) if (uniforms[name]) return 'ERROR: attribute ' + name + ' is also a uniform';
    return null;
  }
  // Checked before the driver sees the text: it may not survive a shader
  // far beyond its limits.
  function uniformRows(source, type) {
    return rowsOf('uniform', source, type === GL.VERTEX_SHADER ? GL.MAX_VERTEX_UNIFORM_VECTORS : GL.MAX_FRAGMENT_UNIFORM_VECTORS);
  }
  // What WebGL forbids beyond GLSL ES 1.00: loops other than for loops with
  // constant bounds, and structures nested more than four deep.
  function webglLimits(source) {
    var text = withoutComments(source, ' ');
    if (RegExpPrototypeTest(/\bwhile\b/, text)) return 'ERROR: WebGL allows only for loops';
    var variables = ObjectCreate(null);
    StringPrototypeReplace(text, /\b(uniform|attribute|varying)\s+(?:(?:lowp|mediump|highp)\s+)?\w+\s+(\w+)/g, function (all, kind, name) {
      variables[name] = true;
    });
    StringPrototypeReplace(text, /(^|[;{}(,]\s*)(?!const\b)(?:(?:lowp|mediump|highp)\s+)?(?:int|float|bool)\s+(\w+)\s*(?==|;)/g,
                 function (all, before, name) { variables[name] = true; });
    var loop = /\bfor\s*\(([^;]*)(;?)([^;]*)(;?)/g, match;
    while ((match = RegExpPrototypeExec(loop, text)) && match[4]) {
      var index = RegExpPrototypeExec(/(\w+)\s*=/, match[1]);
      var names = StringPrototypeMatch(match[3], /[A-Za-z_]\w*/g) || [];
      for (var i = 0; i < names.length; i++) {
        if (index && names[i] === index[1]) continue;
        if (variables[names[i]]) return 'ERROR: a loop condition may compare the index only with a constant';
      }
    }
    // A structure holds only those declared before it: one pass in the
    // text's order gives each its depth from those of its members' types.
    var depths = ObjectCreate(null), deepest = 0;
    StringPrototypeReplace(text, /\bstruct\s+(\w+)\s*\{([^}]*)/g, function (all, name, body) {
      var most = 0, words = StringPrototypeMatch(body, /\w+/g) || [];
      for (var i = 0; i < words.length; i++) if (words[i] in depths) most = MathMax(most, depths[words[i]]);
      depths[name] = most + 1;
      deepest = MathMax(deepest, most + 1);
      return all;
    });
    return deepest > 4 ? 'ERROR: structures may nest at most four deep' : null;
  }
  // The driver predefines the macros of every extension it has; WebGL
  // defines one only when the script enabled its extension.
  var driverMacros = ['GL_OES_standard_derivatives', 'GL_EXT_shader_texture_lod', 'GL_EXT_frag_depth',
                      'GL_EXT_draw_buffers', 'GL_OES_texture_3D', 'GL_OES_EGL_image_external'];
  function hideDisabledMacros(source, enabled) {
    var hidden = ArrayPrototypeFilter(driverMacros, function (name) { return !enabled[shaderExtensions[name]]; });
    if (!hidden.length) return source;
    var pattern = new RegExp('\\b(' + ArrayPrototypeJoin(hidden, '|') + ')\\b', 'g');
    return ArrayPrototypeJoin(ArrayPrototypeMap(StringPrototypeSplit(source, '\n'), function (line) {
      return RegExpPrototypeTest(/^\s*#\s*(if|ifdef|ifndef|elif)\b/, line) ? StringPrototypeReplace(line, pattern, 'WEBGL_OFF_$1') : line;
    }), '\n');
  }

  // ---- vertex attributes and drawing -----------------------------------------------------
  // Bytes of one component of an attribute type; undefined for another type.
  function attribTypeSize(type) {
    switch (type) {
      case GL.BYTE: case GL.UNSIGNED_BYTE: return 1;
      case GL.SHORT: case GL.UNSIGNED_SHORT: return 2;
      case GL.FLOAT: return 4;
      default: return undefined;
    }
  }
  primordials.Put(P, '_vertexArray', function () { var vao = this._state.vao; return vao ? vao._state : this._state.defaultVao; });
  // The index as the interface converts it (unsigned), or -1 after an error.
  primordials.Put(P, '_attribIndex', function (i) {
    i = i >>> 0;
    if (i >= limit(GL.MAX_VERTEX_ATTRIBS)) return this._fail(GL.INVALID_VALUE), -1;
    return i;
  });
  primordials.Put(P, 'enableVertexAttribArray', function (i) {
    if ((i = this._attribIndex(i)) < 0) return;
    this._vertexArray().attribs[i].enabled = true; emit(OP.enableVertexAttribArray, i);
  });
  primordials.Put(P, 'disableVertexAttribArray', function (i) {
    if ((i = this._attribIndex(i)) < 0) return;
    this._vertexArray().attribs[i].enabled = false; emit(OP.disableVertexAttribArray, i);
  });
  primordials.Put(P, 'vertexAttribPointer', function (i, size, type, normalized, stride, offset) {
    if ((i = this._attribIndex(i)) < 0) return;
    if (size < 1 || size > 4 || stride < 0 || stride > 255 || offset < 0) return this._fail(GL.INVALID_VALUE);
    type = type >>> 0;
    var bytes = attribTypeSize(type);
    if (!bytes) return this._fail(GL.INVALID_ENUM);
    if (offset % bytes || stride % bytes) return this._fail(GL.INVALID_OPERATION);
    var b = this._state.arrayBuffer;
    if (!b) return this._fail(GL.INVALID_OPERATION);
    var at = this._vertexArray().attribs[i];
    at.buffer = b; at.size = size; at.type = type; at.normalized = !!normalized; at.stride = stride; at.offset = offset;
    emit(OP.vertexAttribPointer, i, size, type, normalized ? 1 : 0, stride, offset);
  });
  function defineAttribSetters() {
    ArrayPrototypeForEach([1, 2, 3, 4], function (count) {
      P['vertexAttrib' + count + 'f'] = function (i) {
        if ((i = this._attribIndex(i)) < 0) return;
        var v = [0, 0, 0, 1];
        for (var k = 0; k < count; k++) v[k] = +arguments[k + 1];
        this._setAttrib(i, v);
      };
      P['vertexAttrib' + count + 'fv'] = function (i, values) {
        var list = arrayOf(values, Float32Array);
        if (!list) throw new TypeError('vertexAttrib: not an array');
        if ((i = this._attribIndex(i)) < 0) return;
        if (list.length < count) return this._fail(GL.INVALID_VALUE);
        var v = [0, 0, 0, 1];
        for (var k = 0; k < count; k++) v[k] = list[k];
        this._setAttrib(i, v);
      };
    });
  }
  defineAttribSetters();
  primordials.Put(P, '_setAttrib', function (i, v) {
    this._state.attribValues[i] = v;
    if (encoder.op(OP.vertexAttrib4f, 5)) { encoder.i(i); encoder.f(v[0]); encoder.f(v[1]); encoder.f(v[2]); encoder.f(v[3]); }
  });
  primordials.Put(P, 'getVertexAttrib', function (i, pname) {
    if ((i = this._attribIndex(i)) < 0) return null;
    var at = this._vertexArray().attribs[i];
    switch (pname) {
      case GL.VERTEX_ATTRIB_ARRAY_BUFFER_BINDING: return at.buffer;
      case GL.VERTEX_ATTRIB_ARRAY_ENABLED: return at.enabled;
      case GL.VERTEX_ATTRIB_ARRAY_SIZE: return at.size;
      case GL.VERTEX_ATTRIB_ARRAY_STRIDE: return at.stride;
      case GL.VERTEX_ATTRIB_ARRAY_TYPE: return at.type;
      case GL.VERTEX_ATTRIB_ARRAY_NORMALIZED: return at.normalized;
      case GL.CURRENT_VERTEX_ATTRIB: return TypedArrayOfList(Float32Array, this._state.attribValues[i]);
      case 0x88FE: if (this._extensions.ANGLE_instanced_arrays) return at.divisor;
      // falls through
      default: return this._fail(GL.INVALID_ENUM);
    }
  });
  primordials.Put(P, 'getVertexAttribOffset', function (i, pname) {
    if ((i = this._attribIndex(i)) < 0) return 0;
    if (pname !== GL.VERTEX_ATTRIB_ARRAY_POINTER) { this._fail(GL.INVALID_ENUM); return 0; }
    return this._vertexArray().attribs[i].offset;
  });
  var drawModes = [GL.POINTS, GL.LINES, GL.LINE_LOOP, GL.LINE_STRIP, GL.TRIANGLES, GL.TRIANGLE_STRIP, GL.TRIANGLE_FAN];
  // WebGL's checks before a draw: a usable program and framebuffer, and
  // every attribute the program reads backed by enough buffer.
  primordials.Put(P, '_drawable', function (vertices, instances) {
    var p = this._state.program, front = this._state.stencilFront, back = this._state.stencilBack;
    if (!p || !p._executable) return this._fail(GL.INVALID_OPERATION), false;
    // WebGL keeps one stencil reference, value mask and write mask for both faces.
    if ((front.write & 0xFF) !== (back.write & 0xFF) || (front.mask & 0xFF) !== (back.mask & 0xFF) ||
        clampByte(front.ref) !== clampByte(back.ref))
      return this._fail(GL.INVALID_OPERATION), false;
    if (!this._framebufferComplete()) return this._fail(GL.INVALID_FRAMEBUFFER_OPERATION), false;
    if (vertices === 0 || instances === 0) return false;
    if (this._feedbackLoop()) return this._fail(GL.INVALID_OPERATION), false;
    var attribs = this._vertexArray().attribs, plain = instances === undefined, anyPlain = false;
    for (var i = 0; i < attribs.length; i++) {
      // A deleted buffer still attached to an attribute lives on in GL.
      if (attribs[i].enabled && !attribs[i].buffer)
        return this._fail(GL.INVALID_OPERATION), false;
    }
    if (plain) instances = 1;
    var reads = p._executable.attribs, anyRead = false;
    for (var name in reads) {
      anyRead = true;
      var loc = reads[name].location, at = attribs[loc];
      if (!at || !at.enabled) { anyPlain = true; continue; }
      var count = at.divisor ? MathCeil(instances / at.divisor) : vertices;
      if (!at.divisor) anyPlain = true;
      if (count <= 0) continue;
      var size = at.size * attribTypeSize(at.type), stride = at.stride || size;
      if (at.offset + (count - 1) * stride + size > at.buffer._size) return this._fail(GL.INVALID_OPERATION), false;
    }
    // Only an instanced draw needs an attribute that steps per vertex.
    if (!plain && !anyPlain && anyRead) return this._fail(GL.INVALID_OPERATION), false;
    return true;
  });
  // A stencil reference as GL clamps it; references are integers already.
  function clampByte(v) { return v < 0 ? 0 : v > 0xFF ? 0xFF : v; }
  primordials.Put(P, '_checkDrawArrays', function (mode, first, count, instances) {
    mode = mode >>> 0;
    if (!oneOf(mode, drawModes)) return this._fail(GL.INVALID_ENUM), false;
    if (first < 0 || count < 0 || instances < 0) return this._fail(GL.INVALID_VALUE), false;
    if (first + count > 0x7FFFFFFF) return this._fail(GL.INVALID_OPERATION), false;
    if (!this._drawable(count ? first + count : 0, instances)) return false;
    return count > 0 && instances !== 0;
  });
  // The command target draws only while some array buffer is bound; the
  // attributes' own buffers were given to GL with their pointers.
  primordials.Put(P, '_withArrayBuffer', function (draw) {
    this._touchDrawingBuffer();
    var swapped = this._standInBlack();
    this._withBoundBuffer(draw);
    this._restoreUnits(swapped);
  });
  primordials.Put(P, '_withBoundBuffer', function (draw) {
    if (this._state.arrayBuffer) { draw(); return; }
    if (!this._drawBuffer) { primordials.Put(this, '_drawBuffer', takeId()); emit(OP.createBuffer, this._drawBuffer); }
    emit(OP.bindBuffer, GL.ARRAY_BUFFER, this._drawBuffer);
    draw();
    emit(OP.bindBuffer, GL.ARRAY_BUFFER, 0);
  });
  primordials.Put(P, 'drawArrays', function (mode, first, count) {
    if (this._checkDrawArrays(mode, first, count)) this._withArrayBuffer(function () { emit(OP.drawArrays, mode, first, count); });
  });
  primordials.Put(P, '_checkDrawElements', function (mode, count, type, offset, instances) {
    mode = mode >>> 0;
    if (!oneOf(mode, drawModes)) return this._fail(GL.INVALID_ENUM), false;
    var size = type === GL.UNSIGNED_BYTE ? 1 : type === GL.UNSIGNED_SHORT ? 2
      : type === GL.UNSIGNED_INT && this._extensions.OES_element_index_uint ? 4 : 0;
    if (!size) return this._fail(GL.INVALID_ENUM), false;
    if (count < 0 || offset < 0 || instances < 0) return this._fail(GL.INVALID_VALUE), false;
    if (offset % size) return this._fail(GL.INVALID_OPERATION), false;
    var b = this._vertexArray().elementBuffer;
    if (!b) return this._fail(GL.INVALID_OPERATION), false;
    if (offset + count * size > b._size) return this._fail(GL.INVALID_OPERATION), false;
    if (!this._drawable(largestIndex(b, offset, count, size) + 1, instances)) return false;
    return count > 0 && instances !== 0;
  });
  // The largest index of a range, scanned once until the buffer's data
  // changes: a game draws the same ranges every frame.
  function largestIndex(b, offset, count, size) {
    if (count <= 0 || !b._bytes) return -1;
    var known = b._largest || (b._largest = { ranges: new Map(), last: null }), range = known.last;
    if (range && range.offset === offset && range.count === count && range.size === size) return range.most;
    range = MapPrototypeGet(known.ranges, offset);
    if (range && range.count === count && range.size === size) return (known.last = range).most;
    // The copy starts its own block and offset is a multiple of size: the
    // indices are read where they lie.
    var block = BufferOf(b._bytes);
    var view = size === 1 ? new Uint8Array(block, offset, count)
      : size === 2 ? new Uint16Array(block, offset, count) : new Uint32Array(block, offset, count);
    var most = -1;
    for (var i = 0; i < count; i++) if (view[i] > most) most = view[i];
    known.last = { offset: offset, count: count, size: size, most: most };
    MapPrototypeSet(known.ranges, offset, known.last);
    return most;
  }
  primordials.Put(P, 'drawElements', function (mode, count, type, offset) {
    if (this._checkDrawElements(mode, count, type, offset)) {
      this._touchDrawingBuffer();
      var swapped = this._standInBlack();
      emit(OP.drawElements, mode, count, type, offset);
      this._restoreUnits(swapped);
    }
  });

  // ---- read-back -------------------------------------------------------------------------
  var readTypes = [GL.UNSIGNED_BYTE, GL.UNSIGNED_SHORT_5_6_5, GL.UNSIGNED_SHORT_4_4_4_4, GL.UNSIGNED_SHORT_5_5_5_1, GL.FLOAT];
  primordials.Put(P, '_framebufferSize', function () {
    var fb = this._state.framebuffer;
    if (!fb) return [this._width, this._height];
    var at = fb._attachments[GL.COLOR_ATTACHMENT0];
    if (!at) return [0, 0];
    if (at.info.texture) {
      var level = at.object._levels[at.info.target + ':' + at.info.level];
      return level ? [level.width, level.height] : [0, 0];
    }
    return [at.object._width, at.object._height];
  });
  primordials.Put(P, 'readPixels', function (x, y, width, height, format, type, pixels) {
    if (pixels === null || pixels === undefined) return this._fail(GL.INVALID_VALUE);
    if (!ArrayBufferIsView(pixels)) throw new TypeError('readPixels: pixels is not an ArrayBufferView');
    if (!oneOf(format, [GL.ALPHA, GL.RGB, GL.RGBA]) || !oneOf(type, readTypes)) return this._fail(GL.INVALID_ENUM);
    // FLOAT is a read type only once a float texture extension is on.
    if (type === GL.FLOAT && !this._extensions.OES_texture_float && !this._extensions.OES_texture_half_float)
      return this._fail(GL.INVALID_ENUM);
    if (width < 0 || height < 0) return this._fail(GL.INVALID_VALUE);
    if (format !== GL.RGBA || type !== GL.UNSIGNED_BYTE) return this._fail(GL.INVALID_OPERATION);
    if (!(pixels instanceof Uint8Array) && !(pixels instanceof Uint8ClampedArray)) return this._fail(GL.INVALID_OPERATION);
    if (!this._framebufferComplete()) return this._fail(GL.INVALID_FRAMEBUFFER_OPERATION);
    var row = width * 4, align = this._state.pack, stride = MathCeil(row / align) * align;
    if (width && height && ByteLengthOf(pixels) < stride * (height - 1) + row) return this._fail(GL.INVALID_OPERATION);
    this._touchDrawingBuffer();
    var size = this._framebufferSize();
    var x0 = MathMax(0, x), y0 = MathMax(0, y), x1 = MathMin(size[0], x + width), y1 = MathMin(size[1], y + height);
    if (x1 <= x0 || y1 <= y0) return;
    var bytes = new Uint8Array(zelogl.readPixels(x0, y0, x1 - x0, y1 - y0, GL.RGBA, GL.UNSIGNED_BYTE));
    var out = BytesOfView(pixels), inRow = (x1 - x0) * 4;
    for (var r = 0; r < y1 - y0 && (r + 1) * inRow <= LengthOf(bytes); r++) {
      TypedArrayPrototypeSet(out, TypedArrayPrototypeSubarray(bytes, r * inRow, (r + 1) * inRow), (y0 - y + r) * stride + (x0 - x) * 4);
    }
  });

  // ---- extensions ------------------------------------------------------------------------
  // Each extension is offered when the GL below has what it maps to: ES 3
  // core, or the driver's own extension.
  function driverHas(name) { return StringPrototypeIndexOf(limits.extensions, ' ' + name + ' ') >= 0; }
  var extensionMakers = table({
    OES_vertex_array_object: { ok: function () { return true; }, make: function (gl) {
      return {
        VERTEX_ARRAY_BINDING_OES: 0x85B5,
        createVertexArrayOES: function () {
          if (gl._lost) {
            var invalid = WebGLVertexArrayObjectOES._makeInvalid();
            primordials.Put(invalid, '_state', vertexArrayState(limit(GL.MAX_VERTEX_ATTRIBS)));
            return invalid;
          }
          var vao = WebGLVertexArrayObjectOES._make(gl);
          primordials.Put(vao, '_state', vertexArrayState(limit(GL.MAX_VERTEX_ATTRIBS)));
          use(gl); emit(OP.createVertexArray, vao._id); return vao;
        },
        deleteVertexArrayOES: function (vao) {
          if (gl._lost || !gl._own(vao, WebGLVertexArrayObjectOES) || !vao || vao._deleted) return;
          use(gl);
          if (gl._state.vao === vao) { gl._state.vao = null; emit(OP.bindVertexArray, gl._vaoId(null)); }
          emit(OP.deleteVertexArray, vao._id); release(vao);
        },
        isVertexArrayOES: function (vao) {
          return vao instanceof WebGLVertexArrayObjectOES && vao._ctx === gl && !vao._deleted && !!vao._bound;
        },
        bindVertexArrayOES: function (vao) {
          if (gl._lost || !gl._own(vao, WebGLVertexArrayObjectOES)) return;
          if (vao && vao._deleted) return gl._fail(GL.INVALID_OPERATION);
          use(gl);
          if (vao) vao._bound = true;
          gl._state.vao = vao || null;
          emit(OP.bindVertexArray, gl._vaoId(vao));
        }
      };
    } },
    ANGLE_instanced_arrays: { ok: function () { return true; }, make: function (gl) {
      return {
        VERTEX_ATTRIB_ARRAY_DIVISOR_ANGLE: 0x88FE,
        vertexAttribDivisorANGLE: function (i, divisor) {
          if (gl._lost) return;
          use(gl);
          if ((i = gl._attribIndex(i)) < 0) return;
          gl._vertexArray().attribs[i].divisor = divisor >>> 0;
          emit(OP.vertexAttribDivisor, i, divisor);
        },
        drawArraysInstancedANGLE: function (mode, first, count, instances) {
          if (gl._lost) return;
          use(gl);
          if (gl._checkDrawArrays(mode, first, count, instances))
            gl._withArrayBuffer(function () { emit(OP.drawArraysInstanced, mode, first, count, instances); });
        },
        drawElementsInstancedANGLE: function (mode, count, type, offset, instances) {
          if (gl._lost) return;
          use(gl);
          if (gl._checkDrawElements(mode, count, type, offset, instances)) emit(OP.drawElementsInstanced, mode, count, type, offset, instances);
        }
      };
    } },
    OES_element_index_uint: { ok: function () { return true; }, make: function () { return {}; } },
    OES_standard_derivatives: { ok: function () { return true; }, make: function () {
      return { FRAGMENT_SHADER_DERIVATIVE_HINT_OES: 0x8B8B };
    } },
    OES_texture_float: { ok: function () { return driverHas('GL_OES_texture_float'); }, make: function () { return {}; } },
    OES_texture_half_float: { ok: function () { return driverHas('GL_OES_texture_half_float'); }, make: function () {
      return { HALF_FLOAT_OES: 0x8D61 };
    } },
    WEBGL_depth_texture: { ok: function () { return true; }, make: function () {
      return { UNSIGNED_INT_24_8_WEBGL: 0x84FA };
    } },
    EXT_blend_minmax: { ok: function () { return true; }, make: function () { return { MIN_EXT: 0x8007, MAX_EXT: 0x8008 }; } },
    EXT_shader_texture_lod: { ok: function () { return driverHas('GL_EXT_shader_texture_lod'); }, make: function () { return {}; } },
    EXT_frag_depth: { ok: function () { return driverHas('GL_EXT_frag_depth'); }, make: function () { return {}; } },
    EXT_texture_filter_anisotropic: { ok: function () { return driverHas('GL_EXT_texture_filter_anisotropic'); }, make: function () {
      return { TEXTURE_MAX_ANISOTROPY_EXT: 0x84FE, MAX_TEXTURE_MAX_ANISOTROPY_EXT: 0x84FF };
    } },
    WEBGL_lose_context: { ok: function () { return true; }, make: function (gl) {
      return {
        loseContext: function () {
          if (gl._lost) return gl._fail(GL.INVALID_OPERATION);
          primordials.Put(gl, '_lost', true); primordials.Put(gl, '_lostReported', false); primordials.Put(gl, '_restorable', true); primordials.Put(gl, '_restoreAsked', false);
          // The screen keeps showing the drawing buffer of its context.
          var keepDrawing = gl._onScreen;
          // Made before the loss, an object belongs to no context after the restore.
          gl._generation++;
          freeLedger(gl._ledger, !keepDrawing);
          if (!keepDrawing) gl._drawing = null;
          collectWhenIdle = true;
          if (current === gl) current = null;
          // Only a page that cancels the loss event asks for the context back.
          setTimeout(function () {
            var event = dispatch(gl.canvas, 'webglcontextlost', gl);
            if (!event || !event.defaultPrevented) gl._restorable = false;
          }, 0);
        },
        restoreContext: function () {
          if (!gl._lost || gl._restoreAsked) return gl._fail(GL.INVALID_OPERATION);
          primordials.Put(gl, '_restoreAsked', true);
          setTimeout(function () {
            if (!gl._restorable) return;
            primordials.Put(gl, '_lost', false); primordials.Put(gl, '_error', 0);
            primordials.Put(gl, '_state', initialState(gl._width, gl._height));
            current = null;
            // A restored context starts from a cleared drawing buffer, the
            // screen's kept one included.
            if (!gl._drawing) gl._makeDrawingBuffer();
            use(gl);
            gl._clearToZero(GL.COLOR_BUFFER_BIT | GL.DEPTH_BUFFER_BIT | GL.STENCIL_BUFFER_BIT);
            dispatch(gl.canvas, 'webglcontextrestored', gl);
          }, 0);
        }
      };
    } },
    WEBGL_debug_renderer_info: { ok: function () { return true; }, make: function () {
      return { UNMASKED_VENDOR_WEBGL: 0x9245, UNMASKED_RENDERER_WEBGL: 0x9246 };
    } }
  });
  function dispatch(canvas, type, gl) {
    if (!canvas) return;
    var event = { type: type, statusMessage: '', defaultPrevented: false, target: canvas,
                  preventDefault: function () { event.defaultPrevented = true; } };
    // The document's canvases dispatch as the runtime's events do, whatever
    // the page did to EventTarget.prototype.
    if (typeof EventTarget === 'function' && canvas instanceof EventTarget && EventTarget._dispatch)
      FunctionPrototypeCall(EventTarget._dispatch, canvas, event);
    else if (typeof memberOf(canvas, 'dispatchEvent') === 'function') canvas.dispatchEvent(event);
    else if (typeof memberOf(canvas, 'on' + type) === 'function') FunctionPrototypeCall(canvas['on' + type], canvas, event);
    void gl;
    return event;
  }
  primordials.Put(P, 'getSupportedExtensions', function () {
    if (this._lost) return null;
    return ArrayPrototypeFilter(ObjectKeys(extensionMakers), function (n) { return extensionMakers[n].ok(); });
  });
  primordials.Put(P, 'getExtension', function (name) {
    name = String(name);
    var found = null;
    ArrayPrototypeForEach(ObjectKeys(extensionMakers), function (n) { if (StringPrototypeToLowerCase(n) === StringPrototypeToLowerCase(name)) found = n; });
    if (!found || !extensionMakers[found].ok()) return null;
    if (!this._extensions[found]) this._extensions[found] = extensionMakers[found].make(this);
    return this._extensions[found];
  });

  // ---- every method runs against its own context's GL state -------------------------------
  function use(gl) { if (current !== gl) switchTo(gl); }
  var whileLost = table({
    isContextLost: true, getError: true, getExtension: true, getSupportedExtensions: true, getContextAttributes: true
  });
  var madeWhileLost = table({
    createBuffer: WebGLBuffer, createTexture: WebGLTexture, createFramebuffer: WebGLFramebuffer,
    createRenderbuffer: WebGLRenderbuffer, createShader: WebGLShader, createProgram: WebGLProgram
  });
  function lostAnswer(name, args) {
    if (madeWhileLost[name]) return madeWhileLost[name]._makeInvalid(args[0]);
    if (RegExpPrototypeTest(/^is/, name)) return false;
    if (name === 'getAttribLocation') return -1;
    if (name === 'checkFramebufferStatus') return GL.FRAMEBUFFER_UNSUPPORTED;
    return null;
  }
  // Methods whose answer is null when they fail.
  var answersNull = ObjectCreate(null);
  ArrayPrototypeForEach(ObjectKeys(P), function (name) {
    if (RegExpPrototypeTest(/^(get|create)/, name) && name !== 'getError') answersNull[name] = true;
  });
  // The least argument counts of the interface: fewer throw as browsers do.
  var leastArguments = table({ texImage2D: 6, texSubImage2D: 7 });
  ArrayPrototypeForEach(ObjectKeys(P), function (name) {
    var method = P[name];
    if (typeof method !== 'function' || StringPrototypeCharAt(name, 0) === '_') return;
    var least = leastArguments[name] !== undefined ? leastArguments[name] : method.length;
    var nullOnFailure = !!answersNull[name];
    P[name] = function () {
      if (!(this instanceof WebGLRenderingContext) || !this._state) throw new TypeError('Illegal invocation');
      if (arguments.length < least) throw new TypeError(name + ': not enough arguments');
      if (this._lost && !whileLost[name]) return lostAnswer(name, arguments);
      if (current !== this) switchTo(this);
      var result = ReflectApply(method, this, arguments);
      return result === undefined && nullOnFailure ? null : result;
    };
  });

  // ---- canvases ----------------------------------------------------------------------------
  // The page's canvases (runtimeDom.js) get their contexts from makeContext
  // and tell a context when it is resized and which contexts the screen
  // shows.
  primordials.Put(P, '_resize', function (width, height) {
    width = bufferSide(width, 0); height = bufferSide(height, 1);
    if (width === this._width && height === this._height) return;
    primordials.Put(this, '_width', width); primordials.Put(this, '_height', height);
    // A lost context's drawing buffer is made anew at the restore.
    if (!this._drawing) return;
    use(this);
    var d = this._drawing;
    emit(OP.bindRenderbuffer, GL.RENDERBUFFER, d.color);
    emit(OP.renderbufferStorage, GL.RENDERBUFFER, this._attributes.alpha ? 0x8058 : 0x8051, width, height);
    if (d.depth) {
      var a = this._attributes;
      emit(OP.bindRenderbuffer, GL.RENDERBUFFER, d.depth);
      emit(OP.renderbufferStorage, GL.RENDERBUFFER, a.depth && a.stencil ? 0x88F0 : a.depth ? 0x81A6 : GL.STENCIL_INDEX8, width, height);
    }
    emit(OP.bindRenderbuffer, GL.RENDERBUFFER, id(this._state.renderbuffer));
    if (this._isScreen()) zelogl.setMainContextSize(width, height);
    // A resized drawing buffer starts cleared.
    var bound = this._state.framebuffer;
    if (bound) emit(OP.bindFramebuffer, GL.FRAMEBUFFER, this._framebufferId(null));
    this._clearToZero(GL.COLOR_BUFFER_BIT | GL.DEPTH_BUFFER_BIT | GL.STENCIL_BUFFER_BIT);
    if (bound) emit(OP.bindFramebuffer, GL.FRAMEBUFFER, this._framebufferId(bound));
  });
  // The contexts the screen shows, bottom first, each with its canvas's
  // box in CSS pixels, which the screen's pixels scale, and its opacity
  // (1 when it is not a number from 0 to 1); a group entry ({ group:
  // true, members, opacity }) makes the members entries after it one
  // picture. The layers are sent again only when one of them changed.
  // A shown context knows it by the showing it was last placed in; the
  // layer keeps no list of them, so one the page dropped is free to go.
  var shownLayers = '', showings = 0;
  ObjectDefineProperty(P, '_onScreen', { get: function () { return this._shownAt === showings; } });
  primordials.Put(P, '_isScreen', function () { return this._onScreen && this._screenLayer === 0; });
  function unitOpacity(opacity) { return opacity >= 0 && opacity <= 1 ? +opacity : 1; }
  defineMember(makeContext, '_showLayers', function (shown) {
    if (!encoder) return;
    var scale = global.devicePixelRatio || 1, placed = [], screen = null, canvases = 0;
    showings++;
    ArrayPrototypeForEach(shown, function (one) {
      if (one.group) return ArrayPrototypePush(placed, [one.members >>> 0, unitOpacity(one.opacity)]);
      var gl = one.gl, box = one.box;
      // A context with no drawing buffer yet keeps its place and shows nothing.
      if (!gl._drawing) return ArrayPrototypePush(placed, [0, 0, 0, 0, 0, 0, 0, 0]);
      primordials.Put(gl, '_shownAt', showings);
      primordials.Put(gl, '_screenLayer', canvases++);
      if (!screen) screen = gl;
      if (gl._drewOnce) noteScreenDrawn();
      ArrayPrototypePush(placed, [gl._drawing.fbo, gl._width, gl._height, MathRound(box.left * scale),
                   MathRound(box.top * scale), MathRound(box.width * scale), MathRound(box.height * scale),
                   unitOpacity(one.opacity)]);
    });
    if (screen) zelogl.setMainContextSize(screen._width, screen._height);
    var signature = '';
    for (var k = 0; k < placed.length; k++) signature += ArrayPrototypeJoin(placed[k], ',') + ';';
    if (signature === shownLayers) return;
    shownLayers = signature;
    emit(OP.showLayers, placed.length);
    ArrayPrototypeForEach(placed, function (layer, index) {
      if (layer.length === 2) {
        if (encoder.op(OP.placeLayerGroup, 3)) { encoder.i(index); encoder.i(layer[0]); encoder.f(layer[1]); }
        return;
      }
      if (!encoder.op(OP.placeLayer, 9)) return;
      encoder.i(index);
      for (var i = 0; i < 7; i++) encoder.i(layer[i]);
      encoder.f(layer[7]);
    });
  });
  // Memory the other layers would be refused: contexts dropped (a 2D
  // canvas's own among them) give back their GL memory first.
  defineMember(makeContext, '_reclaim', function () {
    current = null;
    global._morixCollect();
    freeDropped();
    zelogl.drainCommands();
  });
  global._morixLayers.provide('webgl', makeContext);

  // The layer's own members stay out of the interface's enumeration.
  ArrayPrototypeForEach(ObjectKeys(P), function (name) {
    if (StringPrototypeCharAt(name, 0) === '_') ObjectDefineProperty(P, name, { enumerable: false });
  });
  ObjectSetPrototypeOf(P, ObjectPrototype);
})(this);
