// The canvas holds at most two device pixels per CSS pixel. A phone at three would have the GPU
// fill 2.25 times the pixels of two for every frame (a 390 x 844 screen: 2.96 million pixels
// against 1.32), which is battery and frame rate, for edges and text that look the same at arm's
// length once the browser scales the canvas up. SDL reads the ratio through this function when it
// sizes the canvas and again on every resize, so the cap holds after a rotation too. A page may set
// window.tintboxMaxPixelRatio before the game starts to draw at another cap (the benchmark measures
// the frame uncapped beside it).
mergeInto(LibraryManager.library, {
  emscripten_get_device_pixel_ratio__sig: "d",
  emscripten_get_device_pixel_ratio: function () {
    const ratio = (typeof devicePixelRatio == "number" && devicePixelRatio) || 1.0;
    const cap = typeof tintboxMaxPixelRatio == "number" && tintboxMaxPixelRatio > 0
                    ? tintboxMaxPixelRatio : 2.0;
    return Math.min(ratio, cap);
  },
});
