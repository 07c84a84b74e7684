// One sample's trace: the node evaluations it asked for, as a tree (each evaluation under the
// one that asked for it), with the values that came back. Every node named links to the node
// in the graph.

function element(tag, className, text) {
  const made = document.createElement(tag);
  if (className) made.className = className;
  if (text !== undefined) made.textContent = text;
  return made;
}

function number(value) {
  if (typeof value !== 'number') return String(value);
  if (!Number.isFinite(value)) return String(value);
  return String(Number(value.toFixed(4)));
}

function valueText(value) {
  if (value === null || value === undefined) return '';
  if (Array.isArray(value)) return value.map(number).join(' ');
  if (typeof value === 'object') return JSON.stringify(value);
  return number(value);
}

// "SURFACE: NODE.CONNECTOR" or the destination's "Surface SURFACE (K).CONNECTOR", split by the
// names the networks hold where they are known (a name may hold ": " or ".").
export function splitEnd(text, networks) {
  if (typeof text !== 'string' || text === '') return null;
  const destination = /^Surface (.*) \(\d+\)\.(.*)$/.exec(text);
  if (destination) return { surface: destination[1], node: 'Surface', connector: destination[2] };
  const candidates = [];
  for (let at = text.indexOf(': '); at >= 0; at = text.indexOf(': ', at + 1)) candidates.push(at);
  for (const at of candidates) {
    const surface = text.slice(0, at);
    const rest = text.slice(at + 2);
    const network = networks.get(surface);
    if (!network) continue;
    for (const node of [...network.nodes, { name: 'Surface' }]) {
      if (rest.startsWith(`${node.name}.`)) {
        return { surface, node: node.name, connector: rest.slice(node.name.length + 1) };
      }
    }
  }
  if (candidates.length === 0) return null;
  const surface = text.slice(0, candidates[0]);
  const rest = text.slice(candidates[0] + 2);
  const dot = rest.lastIndexOf('.');
  return dot < 0 ? { surface, node: rest, connector: '' }
    : { surface, node: rest.slice(0, dot), connector: rest.slice(dot + 1) };
}

// The evaluated end and the asking end of one entry: the server names the node that answered
// (its surface, node and server) beside the texts; the texts alone are split by known names.
function ends(entry, networks) {
  const asking = splitEnd(entry.input, networks);
  let evaluated = null;
  if (entry.output && entry.node && entry.surface) {
    const prefix = `${entry.surface}: ${entry.node}.`;
    const connector = entry.output.startsWith(prefix) ? entry.output.slice(prefix.length) : entry.output;
    evaluated = { surface: entry.surface, node: entry.node, connector };
  } else {
    evaluated = splitEnd(entry.output, networks);
  }
  return { asking, evaluated };
}

export class Trace {
  constructor(root, actions) {
    this.root = root;
    this.actions = actions; // selectNode(surface, name)
  }

  message(text, isError = false) {
    this.root.replaceChildren(element('p', isError ? 'error' : 'dim', text));
  }

  link(end) {
    const button = element('button', 'link node-link', end.node);
    button.type = 'button';
    button.dataset.surface = end.surface;
    button.dataset.node = end.node;
    button.title = `Select ${end.node} of ${end.surface} in the graph`;
    button.addEventListener('click', () => this.actions.selectNode(end.surface, end.node));
    return button;
  }

  show(trace, networks) {
    const head = element('div', 'trace-head');
    const swatch = element('span', 'swatch');
    const colour = Array.isArray(trace.colour) ? trace.colour : [0, 0, 0];
    const channel = (value) => Math.round(255 * Math.min(1, Math.max(0, Number(value) || 0)) ** (1 / 2.2));
    swatch.style.backgroundColor = `rgb(${colour.map(channel).join(',')})`;
    head.append(swatch, element('span', '', `Pixel ${trace.x}, ${trace.y} · sample ${trace.sample} · frame ${trace.frame} · `
      + `colour ${colour.map(number).join(' ')}`));
    const parts = [head];
    if (trace.failed) parts.push(element('p', 'error', 'A node failed for this sample.'));
    for (const failure of trace.failures || []) parts.push(element('p', 'error', String(failure)));

    const tree = element('ul', 'trace-tree');
    const stack = [{ depth: -1, list: tree }];
    let count = 0;
    for (const entry of trace.evaluations || []) {
      const depth = Number(entry.depth) || 0;
      while (stack.length > 1 && stack[stack.length - 1].depth >= depth) stack.pop();
      const parent = stack[stack.length - 1];
      const item = this.entryItem(entry, networks);
      parent.list.appendChild(item);
      const children = element('ul', 'trace-children');
      item.appendChild(children);
      stack.push({ depth, list: children });
      count += 1;
    }
    for (const list of tree.querySelectorAll('ul.trace-children')) {
      if (!list.firstChild) list.remove();
    }
    // Inputs asked but not connected say little one by one: each list names them on one line
    // after the evaluations that answered.
    for (const list of [tree, ...tree.querySelectorAll('ul.trace-children')]) {
      const quiet = [...list.children].filter((item) => item.classList.contains('unconnected'));
      if (quiet.length < 2) continue;
      const names = quiet.map((item) => item.dataset.connector).join(', ');
      const summary = element('li', 'trace-entry unconnected');
      summary.appendChild(element('div', 'trace-line', `not connected: ${names}`));
      for (const item of quiet) item.remove();
      list.appendChild(summary);
    }
    if (count === 0) parts.push(element('p', 'dim', 'This sample asked no node for anything (it hit no surface with a network).'));
    parts.push(tree);
    this.root.replaceChildren(...parts);
  }

  entryItem(entry, networks) {
    const { asking, evaluated } = ends(entry, networks);
    const item = element('li', evaluated || entry.output ? 'trace-entry' : 'trace-entry unconnected');
    item.dataset.connector = asking ? asking.connector : String(entry.input ?? '');
    const line = element('div', 'trace-line');
    if (asking) {
      line.append(this.link(asking), element('span', 'connector', `.${asking.connector}`));
    } else {
      line.append(element('span', 'connector', String(entry.input ?? '')));
    }
    if (evaluated) {
      line.append(element('span', 'arrow', ' ← '), this.link(evaluated),
        element('span', 'connector', evaluated.connector ? `.${evaluated.connector}` : ''));
      const value = element('span', 'value', valueText(entry.value));
      line.append(element('span', 'equals', ' = '), value);
      if (entry.server) line.title = `server ${entry.server}`;
    } else if (entry.output) {
      line.append(element('span', 'arrow', ' ← '), element('span', 'connector', String(entry.output)),
        element('span', 'equals', ' = '), element('span', 'value', valueText(entry.value)));
    } else {
      line.append(element('span', 'dim', ' not connected'));
    }
    if (entry.failed || entry.error) line.append(element('span', 'error', ` ${entry.error || 'failed'}`));
    item.appendChild(line);
    return item;
  }
}
