// Pointer capture as Pointer Events define it, for every pointer the page
// gets (the window's mouse, each finger). Each pointer event is routed
// here: the pending capture is processed first (lostpointercapture at the
// element that had the pointer, gotpointercapture at the one that takes
// it), then the event goes to the capturing element, else to the element
// hit at its point; pointerup and pointercancel release the capture
// implicitly once they have been sent. The document layer (runtimeDom.js)
// makes and sends the events.
(function (global) {
  'use strict';

  var primordials = global._morixPrimordials;
  var mapGet = primordials.MapPrototypeGet, mapSet = primordials.MapPrototypeSet;
  var mapDelete = primordials.MapPrototypeDelete;

  function domException(name, message) {
    // The runtime's own name, as it was before the page ran.
    if (typeof DOMException === 'function') return new DOMException(message, name);
    return primordials.DomError(name, message);
  }

  // fire(element, type, pointer) sends gotpointercapture or
  // lostpointercapture; connected(element) tells whether an element is in
  // the document.
  function PointerCapture(fire, connected) {
    primordials.Put(this, 'fire', fire);
    primordials.Put(this, 'connected', connected);
    primordials.Put(this, 'pointers', new Map());
  }
  var P = PointerCapture.prototype;
  // The runtime's own: nothing the page puts on Object.prototype stands above it.
  primordials.ObjectSetPrototypeOf(P, null);
  // A pointer is active from its first event (the mouse for good, a finger
  // until it lifts); buttons says whether it presses (a finger always does).
  primordials.Put(P, 'active', function (id, buttons, where) {
    var pointer = mapGet(this.pointers, id);
    if (!pointer) mapSet(this.pointers, id, pointer = { id: id, pending: null, override: null, buttons: 0, where: null });
    pointer.buttons = buttons;
    pointer.where = where;
    return pointer;
  });
  primordials.Put(P, 'ended', function (id) { mapDelete(this.pointers, id); });

  // The steps a script's setPointerCapture, releasePointerCapture and
  // hasPointerCapture take.
  function pointerNamed(capture, id, what) {
    var pointer = mapGet(capture.pointers, Number(id));
    if (!pointer)
      throw domException('NotFoundError', "Failed to execute '" + what + "' on 'Element': No active pointer with the given id is found.");
    return pointer;
  }
  primordials.Put(P, 'set', function (element, id) {
    var pointer = pointerNamed(this, id, 'setPointerCapture');
    if (!this.connected(element))
      throw domException('InvalidStateError', "Failed to execute 'setPointerCapture' on 'Element': InvalidStateError");
    if (pointer.buttons) pointer.pending = element;
  });
  primordials.Put(P, 'release', function (element, id) {
    var pointer = pointerNamed(this, id, 'releasePointerCapture');
    if (pointer.pending === element) pointer.pending = null;
  });
  primordials.Put(P, 'has', function (element, id) {
    var pointer = mapGet(this.pointers, Number(id));
    return !!pointer && pointer.pending === element;
  });

  // Process pending pointer capture. A capturing element taken out of the
  // document loses the pointer, told at the document.
  primordials.Put(P, 'process', function (pointer) {
    if (pointer.pending && !this.connected(pointer.pending)) pointer.pending = null;
    var had = pointer.override, taking = pointer.pending;
    if (had && had !== taking) {
      pointer.override = null;
      this.fire(this.connected(had) ? had : global.document, 'lostpointercapture', pointer);
    }
    if (taking && taking !== had) this.fire(taking, 'gotpointercapture', pointer);
    pointer.override = taking;
  });
  // Where a pointer event of the pointer goes: the capturing element once
  // the pending capture is processed, else hit(), the element at its point.
  primordials.Put(P, 'target', function (id, hit) {
    var pointer = mapGet(this.pointers, id);
    if (!pointer) return hit();
    this.process(pointer);
    return pointer.override || hit();
  });
  // After a pointerup or pointercancel has been sent.
  primordials.Put(P, 'releaseImplicitly', function (id) {
    var pointer = mapGet(this.pointers, id);
    if (!pointer) return;
    pointer.pending = null;
    this.process(pointer);
  });

  primordials.DefineProperty(global, '_morixPointerCapture', {
    value: function (fire, connected) { return new PointerCapture(fire, connected); }
  });
})(this);
