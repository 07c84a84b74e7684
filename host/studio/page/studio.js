// The studio page: one scene's networks, panels, preview and traces, kept in step with the
// server (and so with every other tab on the same studio) through its event stream.

import { api, events, path, pictureUrl, StudioError } from './api.js';
import { Graph } from './graph.js';
import { Panel } from './panel.js';
import { Preview } from './preview.js';
import { Trace } from './trace.js';

const $ = (id) => document.getElementById(id);

const state = {
  scene: null,
  revision: -1,
  surface: null,
  node: null,
  networks: new Map(),
  servers: [],
  pictureKey: 0,
  resumeDismissed: false,
};

// ---- what the user acted on, and where its refusal shows

function say(element, text, isError = false) {
  element.textContent = text;
  element.classList.toggle('error', isError);
  element.hidden = text === '';
}

function refusal(failure) {
  return failure instanceof StudioError ? failure.message : String(failure);
}

// ---- the parts

const graph = new Graph($('graph'), $('graph-svg'), $('graph-notes'), {
  select: (name) => selectNode(name),
  connect: (link, anchor) => edit(() => api.post(`/api/surfaces/${path(state.surface)}/connections`, link), anchor),
  disconnect: (to, input, anchor) => edit(() => api.del(
    `/api/surfaces/${path(state.surface)}/connections?to=${encodeURIComponent(to)}&input=${encodeURIComponent(input)}`), anchor),
});

const panel = new Panel($('controls'), $('panel-png'), $('panel-title'), {
  set: async (values) => {
    const answer = await api.put(nodeUrl(state.surface, state.node, 'panel'), values);
    if (answer) panel.show(state.node, answer);
    refreshPicture();
    return answer;
  },
  refresh: () => refreshPanel(),
});

const preview = new Preview({
  box: $('preview'),
  canvas: $('preview-canvas'),
  regionBox: $('region-box'),
  dragBox: $('drag-box'),
  mark: $('pixel-mark'),
  frame: $('frame'),
  frameValue: $('frame-value'),
  clear: $('clear-region'),
  stats: $('stats'),
  error: $('preview-error'),
}, {
  pixel: (x, y) => tracePixel(x, y),
  region: (region) => movePreview({ region }),
  frame: (frame) => movePreview({ frame }),
  selectNode: (surface, name) => revealNode(surface, name),
});

const trace = new Trace($('trace'), { selectNode: (surface, name) => revealNode(surface, name) });

function nodeUrl(surface, node, rest) {
  return `/api/surfaces/${path(surface)}/nodes/${path(node)}${rest ? `/${rest}` : ''}`;
}

// ---- the scene

async function loadScene() {
  const scene = await api.get('/api/scene');
  const first = !state.scene || state.scene.file !== scene.file;
  state.scene = scene;
  state.revision = Math.max(state.revision, scene.revision ?? 0);
  document.title = `${scene.name || 'Scene'} · quarnhost studio`;
  $('scene-name').textContent = scene.name || '';
  $('scene-file').textContent = baseName(scene.file || '');
  $('scene-file').title = scene.file || '';
  if (first) graph.setScene(scene.file || scene.name || '');
  preview.setScene(scene);
  $('trace-sample').max = Math.max(0, (scene.samples || 1) - 1);
  showSurfaces(scene.surfaces || []);
  showResumeOffer(scene.autosave, scene.revision);
  if (!state.surface || !scene.surfaces.includes(state.surface)) {
    state.surface = scene.surfaces[0] || null;
    state.node = null;
  }
  await loadNetworks();
}

function showSurfaces(surfaces) {
  const list = $('surfaces');
  const items = surfaces.map((name) => {
    const item = document.createElement('li');
    item.role = 'option';
    item.tabIndex = name === state.surface ? 0 : -1;
    item.dataset.surface = name;
    item.textContent = name;
    item.setAttribute('aria-selected', name === state.surface ? 'true' : 'false');
    const network = state.networks.get(name);
    if (network) {
      const count = document.createElement('span');
      count.className = 'count';
      count.textContent = String(network.nodes.length);
      item.appendChild(count);
    }
    item.addEventListener('click', () => selectSurface(name));
    return item;
  });
  list.replaceChildren(...items);
}

async function loadNetworks() {
  const names = state.scene ? state.scene.surfaces : [];
  const answers = await Promise.all(names.map((name) => api.get(`/api/surfaces/${path(name)}`)
    .catch(() => null)));
  state.networks = new Map();
  answers.forEach((network, index) => { if (network) state.networks.set(names[index], network); });
  showSurfaces(names);
  showNetwork();
}

function showNetwork() {
  const network = state.networks.get(state.surface);
  $('graph-title').textContent = state.surface ? `Network: ${state.surface}` : 'Network';
  if (!network) {
    graph.show(null);
    return;
  }
  graph.show(network);
  if (state.node && !network.nodes.some((node) => node.name === state.node) && state.node !== 'Surface') {
    selectNode(null);
  } else {
    graph.select(state.node);
  }
}

function takeNetwork(network) {
  if (!network) return;
  if (typeof network.revision === 'number') state.revision = Math.max(state.revision, network.revision);
  state.networks.set(network.name, network);
  if (network.name === state.surface) showNetwork();
  showSurfaces(state.scene.surfaces);
}

async function selectSurface(name) {
  if (name === state.surface) return;
  state.surface = name;
  state.node = null;
  graph.clearNotes();
  showSurfaces(state.scene.surfaces);
  showNetwork();
  await selectNode(null);
}

// ---- nodes and the panel

async function selectNode(name) {
  const changed = name !== state.node;
  state.node = name;
  graph.select(name);
  const removable = name && name !== 'Surface';
  $('remove-node').disabled = !removable;
  if (!changed) return;
  if (!name) {
    panel.clear('Select a node to see its panel.');
    return;
  }
  if (name === 'Surface') {
    panel.clear('The destination has no panel: what reaches its inputs is what renders.');
    return;
  }
  if (hostNode(name)) {
    panel.clear(`${name} is a node of the host's own: its settings live in the scene file.`);
    panel.title.textContent = `Panel: ${name}`;
    return;
  }
  panel.clear('');
  state.noPanel = false;
  await refreshPanel();
  refreshPicture();
}

function hostNode(name) {
  const network = state.networks.get(state.surface);
  const node = network && network.nodes.find((each) => each.name === name);
  return Boolean(node && !node.server);
}

async function refreshPanel() {
  if (!state.node || state.node === 'Surface' || hostNode(state.node)) return null;
  const asked = state.node;
  try {
    const answer = await api.get(nodeUrl(state.surface, asked, 'panel'));
    if (asked !== state.node) return null;
    panel.show(asked, answer);
    state.noPanel = answer.panel === false;
    if (state.noPanel) panel.hidePicture();
    return answer;
  } catch (failure) {
    if (asked === state.node) panel.clear(refusal(failure));
    return null;
  }
}

function refreshPicture() {
  if (!state.node || state.node === 'Surface' || hostNode(state.node) || state.noPanel) return;
  state.pictureKey += 1;
  const url = pictureUrl(nodeUrl(state.surface, state.node, 'panel.png'), `${state.revision}-${state.pictureKey}`);
  // Swapped in once loaded, so the old picture stays until the new one is there.
  const asked = state.node;
  const next = new Image();
  next.onload = () => { if (asked === state.node) panel.showPicture(url); };
  next.src = url;
}

async function revealNode(surface, name) {
  if (surface && surface !== state.surface && state.networks.has(surface)) await selectSurface(surface);
  await selectNode(name);
  graph.reveal(name);
}

// An edit of the network: its answer is the new network; a refusal shows beside anchor.
async function edit(request, anchor) {
  try {
    takeNetwork(await request());
    return true;
  } catch (failure) {
    graph.note(anchor || { x: 24, y: 24 }, refusal(failure));
    return false;
  }
}

async function removeSelected() {
  const name = state.node;
  if (!name || name === 'Surface') return;
  const anchor = graph.nodePoint(name);
  if (await edit(() => api.del(nodeUrl(state.surface, name)), anchor)) await selectNode(null);
}

// ---- adding nodes

const addMenu = $('add-menu');
const addFilter = $('add-filter');
const addList = $('add-list');

async function openAddMenu() {
  if (!state.surface) return;
  if (state.servers.length === 0) {
    try {
      state.servers = await api.get('/api/servers');
    } catch (failure) {
      graph.note({ x: 24, y: 24 }, refusal(failure));
      return;
    }
  }
  addMenu.hidden = false;
  addFilter.value = '';
  fillAddList();
  addFilter.focus();
}

function closeAddMenu() {
  addMenu.hidden = true;
}

function fillAddList() {
  const wanted = addFilter.value.trim().toLowerCase();
  const matches = state.servers.filter((server) => !wanted
    || `${server.label} ${server.name} ${server.group}`.toLowerCase().includes(wanted));
  const groups = new Map();
  for (const server of matches) {
    const group = server.kind === 'host' ? 'Host' : server.group || 'Module';
    if (!groups.has(group)) groups.set(group, []);
    groups.get(group).push(server);
  }
  const items = [];
  for (const [group, servers] of groups) {
    const heading = document.createElement('li');
    heading.className = 'menu-group';
    heading.textContent = group;
    items.push(heading);
    for (const server of servers) {
      const item = document.createElement('li');
      const button = document.createElement('button');
      button.type = 'button';
      button.className = 'menu-item';
      button.dataset.kind = server.kind;
      button.dataset.name = server.name;
      button.textContent = server.label || server.name;
      button.title = server.kind === 'host' ? `Host node ${server.name}` : `Server ${server.name}`;
      button.addEventListener('click', () => addNode(server));
      item.appendChild(button);
      items.push(item);
    }
  }
  if (items.length === 0) {
    const none = document.createElement('li');
    none.className = 'dim';
    none.textContent = 'Nothing matches.';
    items.push(none);
  }
  addList.replaceChildren(...items);
}

async function addNode(server) {
  closeAddMenu();
  const before = new Set((state.networks.get(state.surface)?.nodes || []).map((node) => node.name));
  const body = server.kind === 'host' ? { hostKind: server.name } : { server: server.name };
  try {
    const network = await api.post(`/api/surfaces/${path(state.surface)}/nodes`, body);
    takeNetwork(network);
    const added = network.nodes.find((node) => !before.has(node.name));
    if (added) await revealNode(state.surface, added.name);
  } catch (failure) {
    graph.note({ x: 24, y: 8 }, refusal(failure));
  }
}

addFilter.addEventListener('input', fillAddList);
addFilter.addEventListener('keydown', (event) => {
  const buttons = [...addList.querySelectorAll('.menu-item')];
  if (event.key === 'Enter') {
    event.preventDefault();
    if (buttons[0]) buttons[0].click();
  } else if (event.key === 'ArrowDown') {
    event.preventDefault();
    if (buttons[0]) buttons[0].focus();
  }
});
addList.addEventListener('keydown', (event) => {
  const buttons = [...addList.querySelectorAll('.menu-item')];
  const at = buttons.indexOf(document.activeElement);
  if (event.key === 'ArrowDown' && at >= 0) {
    event.preventDefault();
    buttons[Math.min(buttons.length - 1, at + 1)].focus();
  } else if (event.key === 'ArrowUp' && at >= 0) {
    event.preventDefault();
    if (at === 0) addFilter.focus(); else buttons[at - 1].focus();
  }
});
$('add-node').addEventListener('click', () => (addMenu.hidden ? openAddMenu() : closeAddMenu()));
$('remove-node').addEventListener('click', removeSelected);
document.addEventListener('pointerdown', (event) => {
  if (!addMenu.hidden && !event.target.closest('.add')) closeAddMenu();
});

// ---- the preview and the trace

let previewBusy = false;
let previewAgain = false;

async function refreshPreview() {
  if (previewBusy) {
    previewAgain = true;
    return;
  }
  previewBusy = true;
  try {
    preview.show(await api.get('/api/preview'));
  } catch (failure) {
    say($('preview-note'), refusal(failure), true);
  } finally {
    previewBusy = false;
  }
  if (previewAgain) {
    previewAgain = false;
    refreshPreview();
  }
}

async function movePreview(change) {
  try {
    preview.show(await api.put('/api/preview', change));
    say($('preview-note'), '');
  } catch (failure) {
    say($('preview-note'), refusal(failure), true);
    refreshPreview();
  }
}

let traced = null;

async function tracePixel(x, y) {
  traced = { x, y };
  const sample = Math.max(0, Number($('trace-sample').value) || 0);
  trace.message(`Tracing pixel ${x}, ${y}…`);
  try {
    const answer = await api.get(`/api/pixel?x=${x}&y=${y}&sample=${sample}`);
    trace.show(answer, state.networks);
  } catch (failure) {
    trace.message(refusal(failure), true);
  }
}

$('trace-sample').addEventListener('change', () => { if (traced) tracePixel(traced.x, traced.y); });

// ---- messages

async function refreshMessages() {
  let answer;
  try {
    answer = await api.get('/api/messages');
  } catch (failure) {
    return;
  }
  const items = [];
  for (const message of answer.messages || []) {
    const item = document.createElement('li');
    item.className = `message ${message.kind}`;
    item.textContent = message.text;
    items.push(item);
  }
  for (const failure of answer.failures || []) {
    const item = document.createElement('li');
    item.className = 'message failure';
    item.textContent = failure;
    items.push(item);
  }
  const list = $('messages');
  const text = items.map((item) => `${item.className}:${item.textContent}`).join('\n');
  if (list.dataset.text !== text) {
    list.dataset.text = text;
    list.replaceChildren(...items);
    list.scrollTop = list.scrollHeight;
  }
  $('messages-count').textContent = items.length ? String(items.length) : '';
}

// ---- saving and resuming

async function save() {
  try {
    const answer = await api.post('/api/save');
    say($('save-status'), `Saved ${answer && answer.file ? baseName(answer.file) : ''}`.trim());
  } catch (failure) {
    say($('save-status'), refusal(failure), true);
  }
}

async function saveAs(name) {
  try {
    const answer = await api.post('/api/save-as', { name });
    say($('save-status'), `Saved as ${answer && answer.file ? baseName(answer.file) : name}`);
    $('save-as-name').value = '';
    await loadScene();
  } catch (failure) {
    say($('save-status'), refusal(failure), true);
    $('save-as-name').focus();
  }
}

function baseName(file) {
  return file.split(/[\\/]/).pop();
}

// The offer stands while the studio has not been edited: after an edit the autosave is this
// session's own, newer than the file until the next save.
function showResumeOffer(autosave, revision) {
  const offer = $('resume');
  if (!autosave || !autosave.newer || revision > 0 || state.resumeDismissed) {
    offer.hidden = true;
    return;
  }
  $('resume-text').textContent = `The autosave ${baseName(autosave.file)} is newer than the scene's file: `
    + 'the last studio of this scene ended with changes not saved.';
  $('resume-text').title = autosave.file;
  offer.hidden = false;
}

$('save').addEventListener('click', save);
$('save-as').addEventListener('submit', (event) => {
  event.preventDefault();
  const name = $('save-as-name').value.trim();
  if (name) saveAs(name);
});
$('resume-yes').addEventListener('click', async () => {
  try {
    await api.post('/api/resume');
    $('resume').hidden = true;
    await refreshAll();
  } catch (failure) {
    $('resume-text').textContent = refusal(failure);
  }
});
$('resume-no').addEventListener('click', () => {
  state.resumeDismissed = true;
  $('resume').hidden = true;
});

// ---- staying in step with the server

async function refreshAll() {
  try {
    await loadScene();
  } catch (failure) {
    say($('save-status'), refusal(failure), true);
    return;
  }
  await Promise.all([refreshPanel(), refreshMessages(), refreshPreview()]);
  refreshPicture();
}

let revisionTimer = null;

function onRevision(revision) {
  if (!(revision > state.revision)) return;
  state.revision = revision;
  // A burst of edits from another tab is refetched once.
  clearTimeout(revisionTimer);
  revisionTimer = setTimeout(refreshAll, 60);
}

let passTimer = null;

function onPass(pass) {
  const status = $('pass-status');
  const percent = Math.round(100 * (Number(pass.fraction) || 0));
  status.textContent = pass.done ? `pass ${pass.pass} · ${pass.level} · done` : `pass ${pass.pass} · ${pass.level} · ${percent} %`;
  if (pass.done) {
    clearTimeout(passTimer);
    passTimer = null;
    refreshPreview();
    if (pass.level === 'refined') refreshMessages();
  } else if (!passTimer) {
    passTimer = setTimeout(() => { passTimer = null; refreshPreview(); }, 250);
  }
}

function listen() {
  const stream = events();
  stream.addEventListener('revision', (event) => onRevision(Number(event.data)));
  stream.addEventListener('pass', (event) => {
    try {
      onPass(JSON.parse(event.data));
    } catch (failure) {
      // A pass event that cannot be read is followed by the next.
    }
  });
  stream.addEventListener('message', () => refreshMessages());
  let lost = false;
  stream.addEventListener('error', () => {
    lost = true;
    $('pass-status').textContent = 'connection lost: reconnecting…';
  });
  stream.addEventListener('open', () => {
    if (lost) {
      lost = false;
      refreshAll();
    }
  });
}

// ---- the keyboard

function typing(target) {
  return target.closest('input, select, textarea, [contenteditable="true"]') !== null;
}

document.addEventListener('keydown', (event) => {
  if ((event.ctrlKey || event.metaKey) && event.key.toLowerCase() === 's') {
    event.preventDefault();
    save();
    return;
  }
  if (event.key === 'Escape') {
    if (!addMenu.hidden) {
      closeAddMenu();
      $('add-node').focus();
    } else if (!typing(event.target) && !$('clear-region').disabled) {
      movePreview({ region: null });
    }
    return;
  }
  if (typing(event.target) || event.ctrlKey || event.metaKey || event.altKey) return;
  if (event.key === 'Delete' || event.key === 'Backspace') {
    if (state.node && state.node !== 'Surface') {
      event.preventDefault();
      removeSelected();
    }
  } else if (event.key === 'a' || event.key === 'A') {
    event.preventDefault();
    openAddMenu();
  } else if (event.key === '[' || event.key === ']') {
    const frame = $('frame');
    const step = Number(frame.step) || 1;
    const next = Number(frame.value) + (event.key === ']' ? step : -step);
    if (next >= Number(frame.min) && next <= Number(frame.max)) movePreview({ frame: next });
  }
});

$('surfaces').addEventListener('keydown', (event) => {
  if (event.key !== 'ArrowDown' && event.key !== 'ArrowUp') return;
  event.preventDefault();
  const surfaces = state.scene ? state.scene.surfaces : [];
  const at = surfaces.indexOf(state.surface) + (event.key === 'ArrowDown' ? 1 : -1);
  if (at < 0 || at >= surfaces.length) return;
  selectSurface(surfaces[at]).then(() => {
    const item = $('surfaces').querySelector(`[data-surface="${CSS.escape(surfaces[at])}"]`);
    if (item) item.focus();
  });
});

// ---- start

async function start() {
  panel.clear('Select a node to see its panel.');
  listen();
  await refreshAll();
  document.body.dataset.ready = 'true';
}

start();
