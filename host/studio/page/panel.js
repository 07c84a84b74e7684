// A node's panel as controls built from the host's description of it (labels, kinds, ranges,
// choices; values in the panel's units), beside the picture the host draws of the same panel.
// A change is sent at once; a refused value shows the server's words beside its control.

const NUMERIC = new Set(['percent', 'angle', 'float', 'distance', 'integer', 'time']);
const TRIPLE = new Set(['colour', 'vector']);

function element(tag, attributes = {}, text = '') {
  const made = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes)) {
    if (value !== undefined && value !== null && value !== false) made.setAttribute(name, value);
  }
  if (text) made.textContent = text;
  return made;
}

function finite(value) {
  return typeof value === 'number' && Number.isFinite(value);
}

// How many places a number is shown with: whole percents and degrees, finer plain numbers.
function shown(value, kind) {
  if (!finite(value)) return value === undefined || value === null ? '' : String(value);
  if (kind === 'integer') return String(Math.round(value));
  const places = kind === 'percent' || kind === 'angle' ? 2 : 4;
  return String(Number(value.toFixed(places)));
}

export class Panel {
  constructor(form, picture, title, actions) {
    this.form = form;
    this.picture = picture;
    this.title = title;
    this.actions = actions; // set(values) → Promise
    this.shape = '';
    this.rows = new Map(); // label → {row, read(), write(value), error}
    form.addEventListener('submit', (event) => event.preventDefault());
  }

  clear(text) {
    this.shape = '';
    this.rows.clear();
    this.form.replaceChildren(element('p', { class: 'dim' }, text));
    this.picture.hidden = true;
    this.picture.removeAttribute('src');
    this.title.textContent = 'Panel';
  }

  // Shows a panel; the same controls as before keep their place and the focus, only values
  // change, so a refresh from another tab does not take the control from under the user.
  show(nodeName, panel) {
    this.title.textContent = `Panel: ${nodeName}`;
    const controls = (panel.controls || []).filter((control) => control.label);
    if (panel.panel === false || controls.length === 0) {
      this.clear(panel.panel === false ? `${nodeName} has no panel.` : `${nodeName} shows no controls.`);
      this.title.textContent = `Panel: ${nodeName}`;
      return;
    }
    const shape = nodeName + '\n' + controls
      .map((control) => `${control.label}|${control.kind}|${(control.choices || []).join(',')}`)
      .join('\n');
    if (shape !== this.shape) {
      this.shape = shape;
      this.rows.clear();
      this.form.replaceChildren(...controls.map((control) => this.buildRow(control)));
    }
    for (const control of controls) {
      const row = this.rows.get(control.label);
      if (!row) continue;
      row.enable(control.enabled !== false);
      if (!row.row.contains(document.activeElement)) row.write(control.value);
    }
  }

  showPicture(url) {
    this.picture.src = url;
    this.picture.hidden = false;
  }

  hidePicture() {
    this.picture.hidden = true;
  }

  buildRow(control) {
    const id = `control-${this.rows.size}`;
    const row = element('div', { class: `control kind-${control.kind}`, 'data-label': control.label });
    const label = element('label', { for: id }, control.label);
    const field = element('div', { class: 'field' });
    const error = element('div', { class: 'error', role: 'alert', hidden: true });
    row.append(label, field, error);
    const entry = { row, error, enable: () => {}, write: () => {} };

    const send = (value) => this.send(control.label, value, entry);
    const kind = control.kind;
    const unit = control.unit || (kind === 'percent' ? '%' : kind === 'angle' ? '°' : '');

    if (NUMERIC.has(kind)) {
      const number = element('input', {
        id, type: 'number', step: 'any', class: 'number', inputmode: 'decimal',
        min: finite(control.min) ? control.min : undefined,
        max: finite(control.max) ? control.max : undefined,
      });
      field.appendChild(number);
      let slider = null;
      // A percent the panel does not bound still gets a slider over 0 to 100 %: the usual
      // span, with any other value typed.
      const low = finite(control.min) ? control.min : kind === 'percent' ? 0 : null;
      const high = finite(control.max) ? control.max : kind === 'percent' ? 100 : null;
      if (low !== null && high !== null && high > low) {
        slider = element('input', {
          type: 'range', min: low, max: high,
          step: kind === 'integer' ? 1 : 'any', tabindex: '-1', 'aria-hidden': 'true',
        });
        field.insertBefore(slider, number);
        slider.addEventListener('input', () => { number.value = shown(Number(slider.value), kind); });
        slider.addEventListener('change', () => send(Number(slider.value)));
      }
      if (unit) field.appendChild(element('span', { class: 'unit' }, unit));
      let last = '';
      number.addEventListener('change', () => {
        if (number.value.trim() === '') { number.value = last; return; }
        send(Number(number.value));
      });
      number.addEventListener('keydown', (event) => {
        if (event.key === 'Escape') { number.value = last; number.blur(); }
      });
      entry.write = (value) => {
        last = shown(value, kind);
        number.value = last;
        if (slider && finite(value)) slider.value = value;
      };
      entry.enable = (on) => { number.disabled = !on; if (slider) slider.disabled = !on; };
    } else if (kind === 'toggle') {
      const box = element('input', { id, type: 'checkbox' });
      field.appendChild(box);
      box.addEventListener('change', () => send(box.checked));
      entry.write = (value) => { box.checked = value === true || value === 1 || value === 'on'; };
      entry.enable = (on) => { box.disabled = !on; };
    } else if (kind === 'choice') {
      const select = element('select', { id });
      for (const choice of control.choices || []) select.appendChild(element('option', { value: choice }, choice));
      field.appendChild(select);
      select.addEventListener('change', () => send(select.value));
      entry.write = (value) => {
        if (typeof value === 'number' && control.choices && control.choices[value] !== undefined) {
          select.value = control.choices[value];
        } else {
          select.value = value;
        }
      };
      entry.enable = (on) => { select.disabled = !on; };
    } else if (TRIPLE.has(kind)) {
      const parts = [0, 1, 2].map((index) => element('input', {
        id: index === 0 ? id : undefined, type: 'number', step: 'any', class: 'number triple',
        'aria-label': `${control.label} ${kind === 'colour' ? 'RGB'[index] : 'XYZ'[index]}`,
      }));
      const swatch = kind === 'colour' ? element('span', { class: 'swatch' }) : null;
      field.append(...parts);
      if (swatch) field.appendChild(swatch);
      if (unit) field.appendChild(element('span', { class: 'unit' }, unit));
      let last = [];
      const paint = (values) => {
        if (!swatch) return;
        const channel = (value) => Math.round(255 * Math.min(1, Math.max(0, Number(value) || 0)));
        swatch.style.backgroundColor = `rgb(${values.map(channel).join(',')})`;
      };
      for (const part of parts) {
        part.addEventListener('change', () => {
          const values = parts.map((each) => Number(each.value));
          if (values.some((value) => !Number.isFinite(value))) { entry.write(last); return; }
          send(values);
        });
      }
      entry.write = (value) => {
        const values = Array.isArray(value) ? value : String(value ?? '').split(/[ ,]+/).map(Number);
        last = values;
        parts.forEach((part, index) => { part.value = shown(values[index], 'float'); });
        paint(values);
      };
      entry.enable = (on) => { for (const part of parts) part.disabled = !on; };
    } else if (kind === 'text') {
      const text = element('input', { id, type: 'text', spellcheck: 'false' });
      field.appendChild(text);
      text.addEventListener('change', () => send(text.value));
      entry.write = (value) => { text.value = value ?? ''; };
      entry.enable = (on) => { text.disabled = !on; };
    } else if (kind === 'button') {
      // A button acts in the host's own panel (opening a page, say): shown, not pressed here.
      label.textContent = '';
      const button = element('button', { id, type: 'button', disabled: true, class: 'host-button',
        title: 'A button of the host\'s panel: it acts in the host' }, control.label);
      field.appendChild(button);
    } else {
      // The panel's other pieces are shown as the host describes them.
      const value = element('span', { id, class: 'readonly' });
      field.appendChild(value);
      entry.write = (shownValue) => {
        value.textContent = shownValue === null || shownValue === undefined ? '' : String(shownValue);
      };
    }
    this.rows.set(control.label, entry);
    return row;
  }

  async send(label, value, entry) {
    entry.row.classList.add('busy');
    try {
      await this.actions.set({ [label]: value });
      entry.error.hidden = true;
      entry.error.textContent = '';
    } catch (failure) {
      entry.error.textContent = failure.message;
      entry.error.hidden = false;
      // The control goes back to what the node keeps.
      const panel = await this.actions.refresh();
      const kept = panel && (panel.controls || []).find((control) => control.label === label);
      if (kept) entry.write(kept.value);
    } finally {
      entry.row.classList.remove('busy');
    }
  }
}
