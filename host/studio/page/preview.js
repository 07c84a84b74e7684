// The preview: the last pass's picture drawn into a canvas (a new picture replaces the old one
// only once it is decoded, so nothing flashes), the frame slider, a region dragged out with the
// mouse, a click that traces a pixel, and the table of each node's work in the last pass.

import { loadPicture, pictureUrl } from './api.js';

function clamp(value, low, high) {
  return Math.min(high, Math.max(low, value));
}

function microseconds(seconds) {
  if (typeof seconds !== 'number' || !Number.isFinite(seconds)) return '';
  const value = seconds * 1e6;
  return value >= 100 ? value.toFixed(0) : value >= 10 ? value.toFixed(1) : value.toFixed(2);
}

export class Preview {
  constructor(parts, actions) {
    this.parts = parts; // box, canvas, regionBox, dragBox, mark, frame, frameValue, clear, stats, error
    this.actions = actions; // pixel(x, y), region(rect | null), frame(number), selectNode(surface, name)
    this.width = 1;
    this.height = 1;
    this.drawnKey = '';
    this.drawing = null;
    this.statsText = '';
    this.press = null;

    const { box, frame, frameValue, clear } = parts;
    box.addEventListener('pointerdown', (event) => this.onDown(event));
    box.addEventListener('pointermove', (event) => this.onMove(event));
    box.addEventListener('pointerup', (event) => this.onUp(event));
    box.addEventListener('pointercancel', () => this.cancel());
    frame.addEventListener('input', () => { frameValue.value = frame.value; });
    frame.addEventListener('change', () => this.actions.frame(Number(frame.value)));
    clear.addEventListener('click', () => this.actions.region(null));
  }

  setScene(scene) {
    const { frame, frameValue } = this.parts;
    const frames = scene.frames || { start: 0, end: 0, step: 1 };
    frame.min = frames.start;
    frame.max = frames.end;
    frame.step = frames.step || 1;
    frame.disabled = frames.start === frames.end;
    if (document.activeElement !== frame && typeof scene.frame === 'number') {
      frame.value = scene.frame;
      frameValue.value = scene.frame;
    }
  }

  // A new state of the preview: its numbers at once, its picture once loaded.
  show(preview) {
    const { box, canvas, frame, frameValue, clear, error } = this.parts;
    this.width = preview.width || this.width;
    this.height = preview.height || this.height;
    if (canvas.width !== this.width || canvas.height !== this.height) {
      canvas.width = this.width;
      canvas.height = this.height;
      this.drawnKey = '';
    }
    box.style.aspectRatio = `${this.width} / ${this.height}`;
    box.dataset.pass = preview.pass;
    box.dataset.level = preview.level;
    box.dataset.done = preview.done ? 'true' : 'false';
    box.dataset.revision = preview.revision;
    if (document.activeElement !== frame && typeof preview.frame === 'number') {
      frame.value = preview.frame;
      frameValue.value = preview.frame;
    }
    this.showRegion(preview.region);
    clear.disabled = !preview.region;
    const failures = preview.failures || [];
    error.hidden = failures.length === 0;
    error.textContent = failures.length
      ? `${failures.length === 1 ? 'A node failed' : `${failures.length} failures`} in this pass: ${failures[0]}`
      : '';
    this.showStats(preview.nodes || []);
    this.latest = preview;
    this.draw(`${preview.pass}:${preview.level}:${preview.fraction}:${preview.done}`, preview);
  }

  async draw(key, preview) {
    if (key === this.drawnKey) return;
    this.wanted = key;
    if (this.drawing) return; // the picture being loaded is followed by the latest one
    this.drawing = key;
    try {
      const picture = await loadPicture(pictureUrl('/api/preview.png', key));
      const context = this.parts.canvas.getContext('2d');
      context.drawImage(picture, 0, 0, this.parts.canvas.width, this.parts.canvas.height);
      this.drawnKey = key;
      this.parts.box.dataset.drawnPass = preview.pass;
      this.parts.box.dataset.drawnLevel = preview.level;
      this.parts.box.dataset.drawnDone = preview.done ? 'true' : 'false';
    } catch (failure) {
      // The next pass brings another picture.
    } finally {
      this.drawing = null;
    }
    if (this.wanted !== this.drawnKey && this.latest) this.draw(this.wanted, this.latest);
  }

  showRegion(region) {
    const { regionBox } = this.parts;
    if (!region) {
      regionBox.hidden = true;
      return;
    }
    this.place(regionBox, region.x, region.y, region.width, region.height);
    regionBox.hidden = false;
  }

  place(box, x, y, width, height) {
    box.style.left = `${(100 * x) / this.width}%`;
    box.style.top = `${(100 * y) / this.height}%`;
    box.style.width = `${(100 * width) / this.width}%`;
    box.style.height = `${(100 * height) / this.height}%`;
  }

  showStats(nodes) {
    const text = JSON.stringify(nodes);
    if (text === this.statsText) return;
    this.statsText = text;
    const body = this.parts.stats.tBodies[0];
    const rows = nodes.map((node) => {
      const row = document.createElement('tr');
      const name = document.createElement('td');
      const link = document.createElement('button');
      link.type = 'button';
      link.className = 'link';
      link.textContent = node.name;
      link.title = `${node.surface}: ${node.name} (${node.server || 'host node'})`;
      link.addEventListener('click', () => this.actions.selectNode(node.surface, node.name));
      const surface = document.createElement('span');
      surface.className = 'dim';
      surface.textContent = ` ${node.surface}`;
      name.append(link, surface);
      row.appendChild(name);
      const each = node.evaluations ? microseconds(node.secondsPerEvaluation) : '–';
      for (const value of [node.evaluations, node.cacheHits, each]) {
        const cell = document.createElement('td');
        cell.className = 'number';
        cell.textContent = value === undefined || value === null ? '' : String(value);
        row.appendChild(cell);
      }
      return row;
    });
    if (rows.length === 0) {
      const row = document.createElement('tr');
      const cell = document.createElement('td');
      cell.colSpan = 4;
      cell.className = 'dim';
      cell.textContent = 'No node was evaluated in the last pass.';
      row.appendChild(cell);
      rows.push(row);
    }
    body.replaceChildren(...rows);
  }

  pixelAt(event) {
    const bounds = this.parts.canvas.getBoundingClientRect();
    const x = ((event.clientX - bounds.left) * this.width) / bounds.width;
    const y = ((event.clientY - bounds.top) * this.height) / bounds.height;
    return { x: clamp(Math.floor(x), 0, this.width - 1), y: clamp(Math.floor(y), 0, this.height - 1) };
  }

  onDown(event) {
    if (event.button !== 0) return;
    event.preventDefault();
    this.parts.box.setPointerCapture(event.pointerId);
    this.press = { start: this.pixelAt(event), clientX: event.clientX, clientY: event.clientY, dragging: false };
  }

  onMove(event) {
    const press = this.press;
    if (!press) return;
    if (!press.dragging && Math.hypot(event.clientX - press.clientX, event.clientY - press.clientY) < 4) return;
    press.dragging = true;
    const rect = this.rectBetween(press.start, this.pixelAt(event));
    this.place(this.parts.dragBox, rect.x, rect.y, rect.width, rect.height);
    this.parts.dragBox.hidden = false;
  }

  onUp(event) {
    const press = this.press;
    this.cancel();
    if (!press) return;
    if (press.dragging) {
      this.actions.region(this.rectBetween(press.start, this.pixelAt(event)));
      return;
    }
    const { x, y } = press.start;
    this.markPixel(x, y);
    this.actions.pixel(x, y);
  }

  cancel() {
    this.press = null;
    this.parts.dragBox.hidden = true;
  }

  rectBetween(start, end) {
    const x = Math.min(start.x, end.x);
    const y = Math.min(start.y, end.y);
    return { x, y, width: Math.abs(end.x - start.x) + 1, height: Math.abs(end.y - start.y) + 1 };
  }

  markPixel(x, y) {
    const { mark } = this.parts;
    this.place(mark, x, y, 1, 1);
    mark.hidden = false;
  }
}
