// The selected surface's node network drawn as SVG: nodes with their connectors coloured by
// type, the edges, and the destination "Surface". Connecting is a drag from an output to an
// input (or back); a click on an edge or on a connected input's end disconnects. What the
// server refuses is shown beside the connector or node where the user acted.

const SVG = 'http://www.w3.org/2000/svg';
const NODE_WIDTH = 190;
const HEADER = 34;
const ROW = 16;
const PAD = 6;
const COLUMN_GAP = 60;
const STACK_GAP = 22;
const MARGIN = 24;
const DESTINATION = 'Surface';

function svg(tag, attributes = {}, parent = null) {
  const element = document.createElementNS(SVG, tag);
  for (const [name, value] of Object.entries(attributes)) element.setAttribute(name, value);
  if (parent) parent.appendChild(element);
  return element;
}

function nodeHeight(node) {
  const rows = Math.max(node.inputs.length, node.outputs.length, 1);
  return HEADER + rows * ROW + PAD;
}

function inputPoint(position, index) {
  return { x: position.x, y: position.y + HEADER + index * ROW + ROW / 2 };
}

function outputPoint(position, index) {
  return { x: position.x + NODE_WIDTH, y: position.y + HEADER + index * ROW + ROW / 2 };
}

function edgePath(from, to) {
  const bend = Math.max(40, Math.abs(to.x - from.x) / 2);
  return `M${from.x},${from.y} C${from.x + bend},${from.y} ${to.x - bend},${to.y} ${to.x},${to.y}`;
}

// Columns by the longest way to the destination: the destination rightmost, each node one
// column left of the furthest node it feeds; nodes that feed nothing stand one column left of it.
function autoLayout(nodes, connections) {
  const rank = new Map(nodes.map((node) => [node.name, node.name === DESTINATION ? 0 : 1]));
  for (let round = 0; round < nodes.length; round += 1) {
    let changed = false;
    for (const link of connections) {
      const wanted = (rank.get(link.to) ?? 0) + 1;
      if (link.from !== DESTINATION && wanted > (rank.get(link.from) ?? 0)) {
        rank.set(link.from, wanted);
        changed = true;
      }
    }
    if (!changed) break;
  }
  const deepest = Math.max(0, ...rank.values());
  const columnTop = new Map();
  const positions = new Map();
  for (const node of nodes) {
    const column = deepest - rank.get(node.name);
    const top = columnTop.get(column) ?? MARGIN;
    positions.set(node.name, { x: MARGIN + column * (NODE_WIDTH + COLUMN_GAP), y: top });
    columnTop.set(column, top + nodeHeight(node) + STACK_GAP);
  }
  return positions;
}

export class Graph {
  constructor(container, canvas, notes, actions) {
    this.container = container;
    this.canvas = canvas;
    this.notes = notes;
    this.actions = actions; // select(name), connect(link, anchor), disconnect(to, input, anchor)
    this.network = null;
    this.layouts = new Map(); // surface → Map(node → {x, y}), kept while the page is open
    this.storageKey = '';
    this.selected = null;
    this.gesture = null;
    canvas.addEventListener('pointermove', (event) => this.onPointerMove(event));
    canvas.addEventListener('pointerup', (event) => this.onPointerUp(event));
    canvas.addEventListener('pointercancel', () => this.endGesture());
    canvas.addEventListener('pointerdown', (event) => {
      if (event.target === canvas) this.actions.select(null);
    });
  }

  // Where the nodes stood is remembered per scene file, so a reload keeps the user's layout.
  setScene(file) {
    this.storageKey = `quarnhost-studio:${file}`;
    this.layouts.clear();
    try {
      const saved = JSON.parse(localStorage.getItem(this.storageKey) || '{}');
      for (const [surface, nodes] of Object.entries(saved)) {
        this.layouts.set(surface, new Map(Object.entries(nodes)));
      }
    } catch (failure) {
      // A layout that cannot be read is laid out afresh.
    }
  }

  saveLayouts() {
    const saved = {};
    for (const [surface, nodes] of this.layouts) saved[surface] = Object.fromEntries(nodes);
    try {
      localStorage.setItem(this.storageKey, JSON.stringify(saved));
    } catch (failure) {
      // Storage full or switched off: the layout lasts as long as the page.
    }
  }

  allNodes(network) {
    const destination = {
      name: DESTINATION,
      destination: true,
      label: 'Destination',
      inputs: network.destination ? network.destination.inputs : [],
      outputs: [],
    };
    return [...network.nodes, destination];
  }

  positionsFor(network, nodes) {
    let layout = this.layouts.get(network.name);
    if (!layout || layout.size === 0) {
      layout = autoLayout(nodes, network.connections);
      this.layouts.set(network.name, layout);
      this.saveLayouts();
      return layout;
    }
    // A node the layout has not seen yet goes below the leftmost column.
    const missing = nodes.filter((node) => !layout.has(node.name));
    if (missing.length) {
      let left = Infinity;
      for (const place of layout.values()) left = Math.min(left, place.x);
      let bottom = MARGIN;
      for (const node of nodes) {
        const place = layout.get(node.name);
        if (place && place.x === left) bottom = Math.max(bottom, place.y + nodeHeight(node) + STACK_GAP);
      }
      for (const node of missing) {
        layout.set(node.name, { x: Number.isFinite(left) ? left : MARGIN, y: bottom });
        bottom += nodeHeight(node) + STACK_GAP;
      }
      this.saveLayouts();
    }
    return layout;
  }

  // Draws the network anew; a gesture under way finishes on the old drawing first.
  show(network) {
    if (this.gesture) {
      this.pending = network;
      return;
    }
    // The same network again (another tab's edit elsewhere) is left as drawn.
    const shape = network
      ? JSON.stringify([network.name, network.nodes, network.connections, network.destination])
      : '';
    if (shape === this.shape && this.canvas.firstChild) return;
    this.shape = shape;
    this.network = network;
    this.draw();
  }

  draw() {
    const network = this.network;
    const canvas = this.canvas;
    const focused = canvas.contains(document.activeElement) ? document.activeElement.dataset.node : null;
    canvas.replaceChildren();
    if (!network) return;
    const nodes = this.allNodes(network);
    const layout = this.positionsFor(network, nodes);
    this.nodesByName = new Map(nodes.map((node) => [node.name, node]));
    this.layout = layout;

    const edges = svg('g', { class: 'edges' }, canvas);
    this.edgeLayer = edges;
    const nodeLayer = svg('g', { class: 'nodes' }, canvas);
    for (const node of nodes) this.drawNode(nodeLayer, node, layout.get(node.name));
    for (const link of network.connections) this.drawEdge(edges, link);
    this.fit();
    if (this.selected && !this.nodesByName.has(this.selected)) this.selected = null;
    this.mark();
    if (focused) {
      const again = [...canvas.querySelectorAll('.node')].find((group) => group.dataset.node === focused);
      if (again) again.focus({ preventScroll: true });
    }
  }

  fit() {
    let right = 0;
    let bottom = 0;
    for (const [name, place] of this.layout) {
      const node = this.nodesByName.get(name);
      if (!node) continue;
      right = Math.max(right, place.x + NODE_WIDTH);
      bottom = Math.max(bottom, place.y + nodeHeight(node));
    }
    const width = Math.max(right + MARGIN, this.container.clientWidth - 2);
    const height = Math.max(bottom + MARGIN, this.container.clientHeight - 2);
    this.canvas.setAttribute('width', width);
    this.canvas.setAttribute('height', height);
    this.canvas.setAttribute('viewBox', `0 0 ${width} ${height}`);
  }

  drawNode(layer, node, place) {
    const kind = node.destination ? 'destination' : node.server ? 'module' : 'host';
    const group = svg('g', {
      class: `node ${kind}`,
      transform: `translate(${place.x},${place.y})`,
      tabindex: '0',
      role: 'button',
      'aria-label': `Node ${node.name}`,
      'data-node': node.name,
    }, layer);
    const height = nodeHeight(node);
    svg('rect', { class: 'node-body', width: NODE_WIDTH, height, rx: 5 }, group);
    const header = svg('rect', { class: 'node-header', width: NODE_WIDTH, height: HEADER - 4, rx: 5 }, group);
    svg('text', { class: 'node-name', x: 8, y: 14 }, group).textContent = node.name;
    const what = node.destination ? 'destination' : node.label || node.server || node.hostKind || '';
    svg('text', { class: 'node-server', x: 8, y: 27 }, group).textContent = what;
    svg('title', {}, group).textContent = node.destination
      ? 'The surface: what reaches these inputs is what renders'
      : `${node.name} (${node.server ? `server ${node.server}` : `host node ${node.hostKind || ''}`})`;

    group.addEventListener('focus', () => this.actions.select(node.name, { fromGraph: true }));
    group.addEventListener('pointerdown', (event) => {
      if (event.target.closest('.port')) return;
      this.actions.select(node.name, { fromGraph: true });
      if (event.target === header || event.target.classList.contains('node-name')
          || event.target.classList.contains('node-server')) {
        this.startMove(event, node.name);
      }
    });

    node.inputs.forEach((input, index) => {
      const y = HEADER + index * ROW + ROW / 2;
      const port = svg('circle', {
        class: `port in type-${input.type}${input.connected ? ' connected' : ''}`,
        cx: 0, cy: y, r: 5,
        'data-node': node.name, 'data-port': input.name, 'data-type': input.type,
      }, group);
      svg('title', {}, port).textContent = input.connected
        ? `${input.name} (${input.type}): click to disconnect`
        : `${input.name} (${input.type}): drag to an output to connect`;
      svg('text', { class: 'port-label in', x: 10, y: y + 4 }, group).textContent = input.name;
      port.addEventListener('pointerdown', (event) => this.startLink(event, 'input', node.name, input));
    });
    node.outputs.forEach((output, index) => {
      const y = HEADER + index * ROW + ROW / 2;
      const port = svg('circle', {
        class: `port out type-${output.type}`,
        cx: NODE_WIDTH, cy: y, r: 5,
        'data-node': node.name, 'data-port': output.name, 'data-type': output.type,
      }, group);
      svg('title', {}, port).textContent = `${output.name} (${output.type}): drag to an input to connect`;
      svg('text', { class: 'port-label out', x: NODE_WIDTH - 10, y: y + 4 }, group).textContent = output.name;
      port.addEventListener('pointerdown', (event) => this.startLink(event, 'output', node.name, output));
    });
  }

  drawEdge(layer, link) {
    const fromNode = this.nodesByName.get(link.from);
    const toNode = this.nodesByName.get(link.to);
    if (!fromNode || !toNode) return;
    const outputIndex = fromNode.outputs.findIndex((output) => output.name === link.output);
    const inputIndex = toNode.inputs.findIndex((input) => input.name === link.input);
    if (outputIndex < 0 || inputIndex < 0) return;
    const from = outputPoint(this.layout.get(link.from), outputIndex);
    const to = inputPoint(this.layout.get(link.to), inputIndex);
    const type = fromNode.outputs[outputIndex].type;
    const group = svg('g', {
      class: `edge type-${type}`,
      'data-from': link.from, 'data-output': link.output, 'data-to': link.to, 'data-input': link.input,
    }, layer);
    const d = edgePath(from, to);
    svg('path', { class: 'edge-line', d }, group);
    const hit = svg('path', { class: 'edge-hit', d }, group);
    svg('title', {}, hit).textContent = `${link.from}.${link.output} → ${link.to}.${link.input}: click to disconnect`;
    hit.addEventListener('click', (event) => {
      this.actions.disconnect(link.to, link.input, this.pointIn(event));
    });
  }

  // A pointer event's place in the drawing's own units.
  pointIn(event) {
    const matrix = this.canvas.getScreenCTM();
    if (!matrix) return { x: 0, y: 0 };
    const point = new DOMPoint(event.clientX, event.clientY).matrixTransform(matrix.inverse());
    return { x: point.x, y: point.y };
  }

  portPoint(nodeName, side, portName) {
    const node = this.nodesByName && this.nodesByName.get(nodeName);
    const place = this.layout && this.layout.get(nodeName);
    if (!node || !place) return null;
    const list = side === 'input' ? node.inputs : node.outputs;
    const index = list.findIndex((port) => port.name === portName);
    if (index < 0) return null;
    return side === 'input' ? inputPoint(place, index) : outputPoint(place, index);
  }

  nodePoint(nodeName) {
    const place = this.layout && this.layout.get(nodeName);
    return place ? { x: place.x + NODE_WIDTH + 8, y: place.y + 4 } : { x: MARGIN, y: MARGIN };
  }

  startLink(event, side, nodeName, port) {
    if (event.button !== 0) return;
    event.preventDefault();
    event.stopPropagation();
    this.canvas.setPointerCapture(event.pointerId);
    const start = this.portPoint(nodeName, side, port.name);
    const line = svg('path', { class: `edge-drag type-${port.type}`, d: edgePath(start, start) }, this.canvas);
    this.gesture = { kind: 'link', side, nodeName, port, start, line, moved: false, origin: this.pointIn(event) };
  }

  startMove(event, nodeName) {
    if (event.button !== 0) return;
    event.preventDefault();
    this.canvas.setPointerCapture(event.pointerId);
    const place = this.layout.get(nodeName);
    const origin = this.pointIn(event);
    this.gesture = { kind: 'move', nodeName, offset: { x: origin.x - place.x, y: origin.y - place.y } };
  }

  onPointerMove(event) {
    const gesture = this.gesture;
    if (!gesture) return;
    const point = this.pointIn(event);
    if (gesture.kind === 'move') {
      const place = {
        x: Math.max(0, Math.round(point.x - gesture.offset.x)),
        y: Math.max(0, Math.round(point.y - gesture.offset.y)),
      };
      this.layout.set(gesture.nodeName, place);
      this.draw();
      return;
    }
    if (Math.hypot(point.x - gesture.origin.x, point.y - gesture.origin.y) > 4) gesture.moved = true;
    const d = gesture.side === 'output' ? edgePath(gesture.start, point) : edgePath(point, gesture.start);
    gesture.line.setAttribute('d', d);
    for (const port of this.canvas.querySelectorAll('.port.target')) port.classList.remove('target');
    const under = this.portUnder(event, gesture.side === 'output' ? 'in' : 'out');
    if (under) under.classList.add('target');
  }

  portUnder(event, side) {
    const element = document.elementFromPoint(event.clientX, event.clientY);
    return element && element.matches && element.matches(`.port.${side}`) ? element : null;
  }

  onPointerUp(event) {
    const gesture = this.gesture;
    if (!gesture) return;
    this.endGesture();
    if (gesture.kind === 'move') {
      this.saveLayouts();
      return;
    }
    const { side, nodeName, port } = gesture;
    if (side === 'input' && !gesture.moved) {
      if (port.connected) this.actions.disconnect(nodeName, port.name, this.portPoint(nodeName, 'input', port.name));
      return;
    }
    const target = this.portUnder(event, side === 'output' ? 'in' : 'out');
    if (!target) return;
    const other = { node: target.dataset.node, port: target.dataset.port };
    const link = side === 'output'
      ? { from: nodeName, output: port.name, to: other.node, input: other.port }
      : { from: other.node, output: other.port, to: nodeName, input: port.name };
    this.actions.connect(link, this.portPoint(link.to, 'input', link.input));
  }

  endGesture() {
    const gesture = this.gesture;
    this.gesture = null;
    if (gesture && gesture.line) gesture.line.remove();
    for (const port of this.canvas.querySelectorAll('.port.target')) port.classList.remove('target');
    if (this.pending) {
      const network = this.pending;
      this.pending = null;
      this.show(network);
    }
  }

  select(name) {
    this.selected = name;
    this.mark();
  }

  mark() {
    for (const group of this.canvas.querySelectorAll('.node')) {
      group.classList.toggle('selected', group.dataset.node === this.selected);
    }
  }

  // Brings a node into view (a trace's link to it).
  reveal(name) {
    const place = this.layout && this.layout.get(name);
    if (!place) return;
    const left = place.x - this.container.clientWidth / 2 + NODE_WIDTH / 2;
    const top = place.y - 40;
    this.container.scrollTo({ left: Math.max(0, left), top: Math.max(0, top), behavior: 'smooth' });
  }

  // A short note beside a place of the drawing: what the server said about the user's act.
  note(point, text) {
    const note = document.createElement('div');
    note.className = 'note';
    note.setAttribute('role', 'alert');
    note.textContent = text;
    note.style.left = `${Math.round(point.x + 10)}px`;
    note.style.top = `${Math.round(point.y - 10)}px`;
    const close = document.createElement('button');
    close.type = 'button';
    close.className = 'note-close';
    close.textContent = '×';
    close.title = 'Dismiss';
    close.addEventListener('click', () => note.remove());
    note.appendChild(close);
    this.notes.appendChild(note);
    setTimeout(() => note.remove(), 9000);
  }

  clearNotes() {
    this.notes.replaceChildren();
  }
}
