// The picture: where it goes in the page beside or below the bar, the canvas
// that shows the program's screen sharply at every size, and pictures of it
// saved at 4:3.

// The bar's least room: below the picture two rows of keys with the tools
// under them; beside it two keys side by side.
const kKeyRows = 2;
const kKeySize = 56;
const kGap = 8;
const kBesideWidth = 2 * kKeySize + 3 * kGap + 16;
const kToolsBesideWidth = 64;
// A saved picture: the screen as its monitor shows it, at 4:3.
export const kSavedWidth = 960;
export const kSavedHeight = 720;

export class Picture {
  constructor({module, border, canvas, bar}) {
    this.module = module;
    this.border = border;
    this.canvas = canvas;
    this.bar = bar;
    this.context = canvas.getContext('2d');
    this.source = document.createElement('canvas');
    this.sourceContext = this.source.getContext('2d');
    this.sourceWidth = 640;
    this.sourceHeight = 480;
    this.keysShown = true;
    this.barShown = false;
    this.boardHidden = false;
  }

  // The safe area's insets in CSS pixels.
  static insets() {
    const style = getComputedStyle(document.getElementById('insets'));
    const value = (side) => parseFloat(style.getPropertyValue('padding-' + side)) || 0;
    return {top: value('top'), right: value('right'), bottom: value('bottom'), left: value('left')};
  }

  // Where the picture and its border go in an area of `width` x `height`
  // device pixels: the window's layout, from the program.
  placeIn(width, height) {
    const module = this.module;
    const at = module._kegel_lay_out(width, height, this.sourceWidth, this.sourceHeight) / 4;
    return Array.from(module.HEAP32.subarray(at, at + 8));
  }

  // The room the bar takes below the picture in a page `width` CSS pixels
  // wide.
  barHeightBelow(width) {
    this.bar.style.width = width + 'px';
    this.bar.style.height = 'auto';
    const tools = document.getElementById('tools').offsetHeight;
    const keys = this.keysShown ? kKeyRows * kKeySize + kGap + kGap : 0;
    const room = document.getElementById('room');
    const roomLine = room.hidden ? 0 : room.offsetHeight + kGap;
    return tools + keys + roomLine + 2 * kGap;
  }

  // Lays out the page: the picture as large as fits at 4:3 in what the bar
  // leaves, the bar below it where that gives the larger picture (portrait)
  // and beside it otherwise (landscape), all inside the safe area.
  layOut() {
    const insets = Picture.insets();
    // The layout viewport: what the page has without scrolling or zooming.
    const page = document.documentElement;
    const width = Math.max(1, page.clientWidth - insets.left - insets.right);
    const height = Math.max(1, page.clientHeight - insets.top - insets.bottom);
    let area = {x: insets.left, y: insets.top, width, height};
    let barRect = null;
    // The board hidden (a phone used as the keys of a room): the bar is all.
    this.border.hidden = this.canvas.hidden = this.barShown && this.boardHidden;
    if (this.canvas.hidden) {
      this.bar.classList.remove('beside');
      place(this.bar, area, 1);
      this.area = area;
      this.barRect = area;
      return;
    }
    if (this.barShown) {
      const below = this.barHeightBelow(width);
      const inRoom = !document.getElementById('room').hidden;
      const beside = this.keysShown || inRoom ? kBesideWidth : kToolsBesideWidth;
      const fit = (w, h) => Math.max(0, Math.min(w, (h * 4) / 3));
      if (fit(width, height - below) >= fit(width - beside, height)) {
        const pictureHeight = Math.floor(Math.min(height - below, (width * 3) / 4));
        area = {x: insets.left, y: insets.top, width, height: pictureHeight};
        barRect = {x: insets.left, y: insets.top + pictureHeight, width,
                   height: height - pictureHeight};
      } else {
        const pictureWidth = Math.floor(Math.min(width - beside, (height * 4) / 3));
        area = {x: insets.left, y: insets.top, width: pictureWidth, height};
        barRect = {x: insets.left + pictureWidth, y: insets.top, width: width - pictureWidth,
                   height};
      }
      this.bar.classList.toggle('beside', barRect.y === insets.top);
      place(this.bar, barRect, 1);
    }
    this.area = area;
    this.barRect = barRect;
    const ratio = window.devicePixelRatio || 1;
    const [x, y, w, h, bx, by, bw, bh] =
        this.placeIn(Math.round(area.width * ratio), Math.round(area.height * ratio));
    const offset = (rect) => ({x: rect.x + area.x * ratio, y: rect.y + area.y * ratio,
                               width: rect.width, height: rect.height});
    place(this.border, offset({x: bx, y: by, width: bw, height: bh}), ratio);
    place(this.canvas, offset({x, y, width: w, height: h}), ratio);
    // Sharp at every size: enlarged by whole factors without smoothing here,
    // and smoothly by the browser the rest of the way, as in the window.
    const across = Math.max(1, Math.floor(w / this.sourceWidth));
    const down = Math.max(1, Math.floor(h / this.sourceHeight));
    if (this.canvas.width !== this.sourceWidth * across ||
        this.canvas.height !== this.sourceHeight * down) {
      this.canvas.width = this.sourceWidth * across;
      this.canvas.height = this.sourceHeight * down;
    }
    this.show();
  }

  show() {
    this.context.imageSmoothingEnabled = false;
    this.context.drawImage(this.source, 0, 0, this.canvas.width, this.canvas.height);
  }

  // Brings the canvas up to date for `seconds` of the page clock; true when
  // the picture changed.
  update(seconds) {
    const module = this.module;
    if (!module._kegel_update_picture(seconds)) return false;
    const width = module._kegel_picture_width();
    const height = module._kegel_picture_height();
    const pixels = module._kegel_picture();
    if (this.source.width !== width || this.source.height !== height) {
      this.source.width = width;
      this.source.height = height;
    }
    const bytes = new Uint8ClampedArray(module.HEAPU8.buffer, pixels, width * height * 4);
    this.sourceContext.putImageData(new ImageData(bytes, width, height), 0, 0);
    this.border.style.background =
        '#' + module._kegel_border_colour().toString(16).padStart(6, '0');
    if (width !== this.sourceWidth || height !== this.sourceHeight) {
      this.sourceWidth = width;
      this.sourceHeight = height;
      this.layOut();
    } else {
      this.show();
    }
    return true;
  }

  // The screen as a player sees it, at 4:3: enlarged by whole factors without
  // smoothing to at least the saved size, then smoothly down to it, so every
  // pixel of the screen keeps its sharp edges.
  savedPicture() {
    const across = Math.ceil(kSavedWidth / this.source.width);
    const down = Math.ceil(kSavedHeight / this.source.height);
    const large = document.createElement('canvas');
    large.width = this.source.width * across;
    large.height = this.source.height * down;
    const largeContext = large.getContext('2d');
    largeContext.imageSmoothingEnabled = false;
    largeContext.drawImage(this.source, 0, 0, large.width, large.height);
    const saved = document.createElement('canvas');
    saved.width = kSavedWidth;
    saved.height = kSavedHeight;
    const savedContext = saved.getContext('2d');
    savedContext.imageSmoothingEnabled = true;
    savedContext.imageSmoothingQuality = 'high';
    savedContext.drawImage(large, 0, 0, kSavedWidth, kSavedHeight);
    return saved;
  }

  // Saves the picture as a PNG file, downloaded by the browser.
  save() {
    this.savedPicture().toBlob((blob) => {
      if (!blob) return;
      const stamp = new Date().toISOString().replace(/\D/g, '').slice(0, 14);
      const link = document.createElement('a');
      link.href = URL.createObjectURL(blob);
      link.download = `kegelrace-${stamp}.png`;
      link.click();
      setTimeout(() => URL.revokeObjectURL(link.href), 1000);
    }, 'image/png');
  }
}

// Puts `element` at `rect`, given in pixels of which `ratio` make a CSS pixel.
function place(element, rect, ratio) {
  element.style.left = rect.x / ratio + 'px';
  element.style.top = rect.y / ratio + 'px';
  element.style.width = rect.width / ratio + 'px';
  element.style.height = rect.height / ratio + 'px';
}
