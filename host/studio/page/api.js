// The studio's HTTP interface (docs/studio.md) as the page uses it. Every request carries the
// token; a refusal becomes a StudioError holding the server's own text.

function readToken() {
  const meta = document.querySelector('meta[name="studio-token"]');
  const written = meta ? meta.getAttribute('content') : '';
  if (written && /^[0-9a-fA-F]+$/.test(written)) return written;
  // A page opened from the printed address still has the token in its query.
  return new URLSearchParams(location.search).get('token') || '';
}

export const token = readToken();

export class StudioError extends Error {
  constructor(status, message) {
    super(message);
    this.status = status;
  }
}

export function path(...parts) {
  return parts.map((part) => encodeURIComponent(part)).join('/');
}

async function request(method, url, body) {
  const init = { method, headers: { 'X-Studio-Token': token } };
  if (body !== undefined) {
    init.headers['Content-Type'] = 'application/json';
    init.body = JSON.stringify(body);
  }
  let answer;
  try {
    answer = await fetch(url, init);
  } catch (failure) {
    throw new StudioError(0, 'The studio does not answer: is quarnhost still running?');
  }
  const text = await answer.text();
  let data = null;
  if (text) {
    try {
      data = JSON.parse(text);
    } catch (failure) {
      data = null;
    }
  }
  if (!answer.ok) {
    const said = data && typeof data.error === 'string' ? data.error : `${answer.status} ${answer.statusText}`;
    throw new StudioError(answer.status, said);
  }
  return data;
}

export const api = {
  get: (url) => request('GET', url),
  post: (url, body) => request('POST', url, body === undefined ? {} : body),
  put: (url, body) => request('PUT', url, body),
  del: (url) => request('DELETE', url),
};

// A picture's address: the token as a query parameter, and a key so a new state is fetched anew.
export function pictureUrl(url, key) {
  const joiner = url.includes('?') ? '&' : '?';
  return `${url}${joiner}token=${encodeURIComponent(token)}&k=${encodeURIComponent(key)}`;
}

export function events() {
  return new EventSource(`/api/events?token=${encodeURIComponent(token)}`);
}

// Loads a picture off screen and resolves once it is decoded, so swapping it in never shows a
// half-drawn or empty frame.
export function loadPicture(url) {
  return new Promise((resolve, reject) => {
    const picture = new Image();
    picture.onload = () => resolve(picture);
    picture.onerror = () => reject(new StudioError(0, 'the picture could not be loaded'));
    picture.src = url;
  });
}
