#!/usr/bin/python3
"""quarnhost studio in a real browser: headless Chromium driven through Selenium.

Usage:
  studio_browser_test.py --quarnhost BIN --scene FILE [--source REPO]
  studio_browser_test.py --quarnhost BIN --scene FILE --screenshots DIR

The test starts `quarnhost studio` on a copy of the scene in a temporary folder (`--port 0`),
reads the address it prints and opens it. It sees the networks; changes a Material Blender's
opacity in its panel and sees the preview's pixels change (and a second tab follow); connects
and disconnects an edge, and sees a refused connection explained beside its connector; adds a
node from the list of servers and removes it, by the keyboard; clicks a pixel and reads its
trace, whose link selects the node; moves the frame, draws and clears a region; saves, saves as
(a bad name refused),
and opens the saved scene in a new studio, which shows the saved change and offers the newer
autosave. With --screenshots it takes the docs' pictures instead (studio-*.png in DIR).

Exit status: 0 passed, 1 failed, 77 skipped: Chromium, its driver or Selenium is missing and
scripts/ensure-deps.sh could not install them.
"""

import argparse
import json
import os
import queue
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import urllib.error
import urllib.request

SKIP = 77
CHROMIUM = '/usr/bin/chromium'
DRIVER = '/usr/bin/chromedriver'
ADDRESS = re.compile(r'(http://127\.0\.0\.1:(\d+)/\?token=([0-9a-f]{32}))')
WAIT = 90  # seconds any one condition may take: a sanitizer build on two shared cores is slow


def log(text):
    print(f'studio test: {text}', flush=True)


def browser_missing():
    missing = [path for path in (CHROMIUM, DRIVER) if not os.path.exists(path)]
    try:
        import selenium  # noqa: F401
    except ImportError:
        missing.append('python3-selenium')
    return missing


def ensure_browser(source):
    """Chromium, its driver and Selenium, installed by ensure-deps.sh where they are missing and
    it can; the names still missing afterwards."""
    missing = browser_missing()
    if missing and source:
        log(f'missing {", ".join(missing)}: asking scripts/ensure-deps.sh for them')
        subprocess.run(['bash', os.path.join(source, 'scripts', 'ensure-deps.sh'), 'native'],
                       check=False)
        missing = browser_missing()
    return missing


class Studio:
    """One `quarnhost studio` on a scene, stopped when the block ends."""

    def __init__(self, quarnhost, scene, home):
        self.quarnhost = quarnhost
        self.scene = scene
        self.home = home
        self.process = None
        self.lines = queue.Queue()
        self.output = []

    def __enter__(self):
        env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(self.home, 'config'))
        self.process = subprocess.Popen(
            [self.quarnhost, 'studio', self.scene, '--port', '0',
             '--settings', os.path.join(self.home, 'settings')],
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
            text=True, env=env, start_new_session=True)
        threading.Thread(target=self.read, daemon=True).start()
        deadline = time.monotonic() + WAIT
        while time.monotonic() < deadline:
            try:
                line = self.lines.get(timeout=deadline - time.monotonic())
            except queue.Empty:
                break
            if line is None:
                raise AssertionError('quarnhost studio ended before printing its address:\n'
                                     + ''.join(self.output))
            found = ADDRESS.search(line)
            if found:
                self.url, self.port, self.token = found.group(1), found.group(2), found.group(3)
                return self
        raise AssertionError('quarnhost studio printed no address:\n' + ''.join(self.output))

    def read(self):
        for line in self.process.stdout:
            self.output.append(line)
            self.lines.put(line)
        self.lines.put(None)

    def __exit__(self, *failure):
        self.stop()

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.send_signal(signal.SIGINT)
            try:
                self.process.wait(timeout=30)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
                raise AssertionError('quarnhost studio did not stop on SIGINT')

    def api(self, method, route, body=None):
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(f'http://127.0.0.1:{self.port}{route}', data=data,
                                         method=method, headers={'X-Studio-Token': self.token})
        if data is not None:
            request.add_header('Content-Type', 'application/json')
        with urllib.request.urlopen(request, timeout=WAIT) as answer:
            return json.loads(answer.read() or b'null')


class Page:
    """The studio's page in one browser tab, with waits for what it shows."""

    def __init__(self, driver):
        self.driver = driver

    def until(self, condition, what):
        from selenium.webdriver.support.ui import WebDriverWait
        from selenium.common.exceptions import (NoSuchElementException,
                                                StaleElementReferenceException, TimeoutException)
        # The page redraws what changed when the server tells it (another tab's edit, a pass):
        # an element found a moment ago may be gone, and is found again on the next try.
        try:
            return WebDriverWait(self.driver, WAIT, poll_frequency=0.05,
                                 ignored_exceptions=(NoSuchElementException,
                                                     StaleElementReferenceException)).until(
                lambda driver: condition())
        except TimeoutException:
            raise AssertionError(f'the page never showed {what}') from None

    def click(self, selector):
        """Clicks the element the selector finds, found again if the page redrew it."""
        self.until(lambda: self.find(selector).click() or True, f'{selector} to click')

    def js(self, script, *arguments):
        return self.driver.execute_script(script, *arguments)

    def find(self, selector):
        from selenium.webdriver.common.by import By
        return self.driver.find_element(By.CSS_SELECTOR, selector)

    def all(self, selector):
        from selenium.webdriver.common.by import By
        return self.driver.find_elements(By.CSS_SELECTOR, selector)

    def open(self, url):
        self.driver.get(url)
        self.until(lambda: self.js('return document.body.dataset.ready === "true"'), 'its first state')

    def surface(self, name):
        self.click(f'#surfaces li[data-surface="{name}"]')
        self.until(lambda: self.js('return document.getElementById("graph-title").textContent')
                   == f'Network: {name}', f'the network of {name}')

    def node(self, name):
        return self.find(f'#graph-svg g.node[data-node="{name}"]')

    def port(self, node, side, name):
        return self.find(f'#graph-svg circle.port.{side}[data-node="{node}"][data-port="{name}"]')

    def edges(self):
        return self.js('return [...document.querySelectorAll("#graph-svg g.edge")].map('
                       'e => [e.dataset.from, e.dataset.output, e.dataset.to, e.dataset.input])')

    def select_node(self, name):
        self.click(f'#graph-svg g.node[data-node="{name}"] .node-name')
        self.until(lambda: 'selected' in self.node(name).get_attribute('class'),
                   f'{name} selected')

    def control(self, label):
        return self.find(f'#controls .control[data-label="{label}"]')

    def control_value(self, label):
        return self.js('const row = document.querySelector(`#controls .control[data-label="${arguments[0]}"]`);'
                       'const field = row && row.querySelector("input.number, select, input[type=text]");'
                       'return field ? field.value : null;', label)

    def set_number(self, label, value):
        from selenium.webdriver.common.keys import Keys
        field = self.control(label).find_element('css selector', 'input.number')
        field.click()
        field.send_keys(Keys.CONTROL, 'a')
        field.send_keys(str(value), Keys.ENTER)

    def preview_state(self):
        return self.js('const box = document.getElementById("preview");'
                       'return {pass: Number(box.dataset.drawnPass), level: box.dataset.drawnLevel,'
                       ' done: box.dataset.drawnDone === "true"};')

    def wait_refined(self, after_pass=-1):
        """Waits for a finished refined pass later than after_pass drawn on the canvas."""
        def drawn():
            state = self.preview_state()
            return state['done'] and state['level'] == 'refined' and state['pass'] > after_pass
        self.until(drawn, f'a refined preview after pass {after_pass}')
        return self.preview_state()['pass']

    def pixels(self, x, y, size):
        """The canvas's mean colour over a size × size square at x, y of the frame."""
        return self.js(
            'const canvas = document.getElementById("preview-canvas");'
            'const data = canvas.getContext("2d").getImageData(arguments[0], arguments[1], arguments[2], arguments[2]).data;'
            'const mean = [0, 0, 0];'
            'for (let i = 0; i < data.length; i += 4) for (let c = 0; c < 3; c += 1) mean[c] += data[i + c];'
            'return mean.map(v => v / (data.length / 4));', x, y, size)

    def drag(self, source, target):
        """A drag between two connectors, each (node, 'in' or 'out', name); found again if the
        graph is redrawn under the pointer (another edit's refresh)."""
        from selenium.common.exceptions import StaleElementReferenceException
        from selenium.webdriver.common.action_chains import ActionChains
        for attempt in range(3):
            try:
                ActionChains(self.driver).click_and_hold(self.port(*source)).move_by_offset(6, 6) \
                    .move_to_element(self.port(*target)).release().perform()
                return
            except StaleElementReferenceException:
                ActionChains(self.driver).release().perform()
        raise AssertionError(f'the graph kept changing under a drag from {source} to {target}')

    def click_at(self, element, x, y):
        """A click at x, y of the viewport, through the element that holds that point."""
        from selenium.webdriver.common.action_chains import ActionChains
        box = self.js('const r = arguments[0].getBoundingClientRect();'
                      'return [r.left + r.width / 2, r.top + r.height / 2];', element)
        ActionChains(self.driver).move_to_element_with_offset(
            element, round(x - box[0]), round(y - box[1])).click().perform()

    def click_edge(self, edge):
        """Clicks the middle of an edge's drawn curve (what the user aims at), checking first
        that the curve is what lies under that point."""
        hit = self.find(f'#graph-svg g.edge[data-from="{edge[0]}"][data-to="{edge[2]}"] .edge-hit')
        self.js('arguments[0].scrollIntoView({block: "center", inline: "center"})', hit)
        x, y = self.js(
            'const path = arguments[0]; const p = path.getPointAtLength(path.getTotalLength() / 2);'
            'const q = new DOMPoint(p.x, p.y).matrixTransform(path.getScreenCTM());'
            'return [q.x, q.y];', hit)
        under = self.js('const e = document.elementFromPoint(arguments[0], arguments[1]);'
                        'return e ? e.getAttribute("class") : null;', x, y)
        assert under == 'edge-hit', f'the middle of the edge is covered by {under}'
        self.click_at(hit, x, y)

    def click_pixel(self, x, y):
        canvas = self.find('#preview-canvas')
        size = self.js('const c = arguments[0]; const r = c.getBoundingClientRect();'
                       'return [r.left, r.top, r.width / c.width, r.height / c.height];', canvas)
        self.click_at(canvas, size[0] + (x + 0.5) * size[2], size[1] + (y + 0.5) * size[3])

    def drag_pixels(self, start, end):
        """A drag on the preview from one pixel of the frame to another."""
        from selenium.webdriver.common.action_chains import ActionChains
        canvas = self.find('#preview-canvas')
        left, top, across, down, half_width, half_height = self.js(
            'const c = arguments[0]; const r = c.getBoundingClientRect();'
            'return [r.left, r.top, r.width / c.width, r.height / c.height, r.width / 2, r.height / 2];', canvas)

        def offset(pixel):
            return (round((pixel[0] + 0.5) * across - half_width), round((pixel[1] + 0.5) * down - half_height))
        ActionChains(self.driver).move_to_element_with_offset(canvas, *offset(start)).click_and_hold() \
            .move_to_element_with_offset(canvas, *offset(((start[0] + end[0]) // 2, (start[1] + end[1]) // 2))) \
            .move_to_element_with_offset(canvas, *offset(end)).release().perform()

    def notes(self):
        return self.js('return [...document.querySelectorAll("#graph-notes .note")].map(n => n.textContent)')


def start_browser(home, width, height):
    from selenium import webdriver
    from selenium.webdriver.chrome.options import Options
    from selenium.webdriver.chrome.service import Service
    options = Options()
    options.binary_location = CHROMIUM
    for argument in ('--headless=new', '--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage',
                     f'--window-size={width},{height}', '--hide-scrollbars', '--force-device-scale-factor=1',
                     f'--user-data-dir={os.path.join(home, "chromium")}', '--no-first-run',
                     '--disable-background-timer-throttling', '--disable-renderer-backgrounding'):
        options.add_argument(argument)
    service = Service(DRIVER, log_output=os.path.join(home, 'chromedriver.log')) \
        if 'log_output' in Service.__init__.__code__.co_varnames \
        else Service(DRIVER, log_path=os.path.join(home, 'chromedriver.log'))
    return webdriver.Chrome(service=service, options=options)


def page_errors(driver):
    """What the page's own scripts threw (a refused request is logged by Chromium too; those
    are left out)."""
    try:
        entries = driver.get_log('browser')
    except Exception:  # a driver without logs says nothing
        return []
    return [entry['message'] for entry in entries
            if entry.get('level') == 'SEVERE' and 'Failed to load resource' not in entry['message']]


# ---- the test

def step(name):
    log(name)


def run_test(quarnhost, scene_source, home):
    folder = os.path.join(home, 'scenes')
    os.makedirs(folder)
    scene = os.path.join(folder, 'studio.qscn')
    shutil.copyfile(scene_source, scene)
    driver = start_browser(home, 1400, 900)
    try:
        with Studio(quarnhost, scene, home) as studio:
            page = Page(driver)
            page.open(studio.url)

            step('the networks')
            surfaces = page.js('return [...document.querySelectorAll("#surfaces li")].map(l => l.dataset.surface)')
            assert surfaces == ['Floor', 'Ball'], surfaces
            page.surface('Ball')
            page.until(lambda: len(page.all('#graph-svg g.node')) == 4, 'the four nodes of Ball')
            assert sorted(page.edges()) == sorted([
                ['Red plastic', 'Value', 'Blender', 'Bg Material'],
                ['Chrome', 'Value', 'Blender', 'Fg Material'],
                ['Blender', 'Material', 'Surface', 'Material']]), page.edges()
            kinds = page.js('return [...document.querySelectorAll(\'#graph-svg circle.port[data-node="Blender"]\')]'
                            '.map(p => p.dataset.type + ":" + getComputedStyle(p).stroke)')
            colours = {kind.split(':')[0]: kind.split(':')[1] for kind in kinds}
            assert len(set(colours.values())) == len(colours) >= 3, f'one colour per type: {colours}'

            step('an opacity changed in the panel changes the preview')
            before_pass = page.wait_refined()
            red_before = page.pixels(30, 18, 4)
            page.select_node('Blender')
            page.until(lambda: page.control_value('Diffuse Opacity') == '0', 'the Diffuse Opacity at 0')
            page.until(lambda: page.js('const i = document.getElementById("panel-png");'
                                       'return !i.hidden && i.naturalWidth > 0'), 'the panel picture')
            first_picture = page.find('#panel-png').get_attribute('src')

            other = driver.current_window_handle
            driver.switch_to.new_window('tab')
            second = Page(driver)
            second.open(studio.url)
            second.surface('Ball')
            second.select_node('Blender')
            second.until(lambda: second.control_value('Diffuse Opacity') == '0', 'the second tab\'s panel')
            driver.switch_to.window(other)

            page.set_number('Diffuse Opacity', 100)
            page.until(lambda: page.control_value('Diffuse Opacity') == '100', 'the Diffuse Opacity at 100')
            page.until(lambda: page.find('#panel-png').get_attribute('src') != first_picture,
                       'a new panel picture')
            after_pass = page.wait_refined(before_pass)
            red_after = page.pixels(30, 18, 4)
            assert red_before[0] - red_after[0] > 40, \
                f'the ball should lose its red: {red_before} then {red_after}'
            assert studio.api('GET', '/api/preview')['pass'] >= after_pass

            driver.switch_to.window(driver.window_handles[-1])
            second.until(lambda: second.control_value('Diffuse Opacity') == '100',
                         'the change in the second tab')
            driver.close()
            driver.switch_to.window(other)

            # A choice the node does not have (as a page older than the module would send).
            step('a refused value is explained beside its control')
            refused = page.js(
                'const row = document.querySelector(\'#controls .control[data-label="Diffuse Mode"] select\');'
                'const option = document.createElement("option"); option.value = "No such mode";'
                'option.textContent = option.value; row.appendChild(option); row.value = option.value;'
                'row.dispatchEvent(new Event("change")); return row.value;')
            assert refused == 'No such mode'
            page.until(lambda: page.js('const e = document.querySelector(\'#controls .control[data-label="Diffuse Mode"] .error\');'
                                       'return !e.hidden && e.textContent.length > 0'), 'the refusal beside Diffuse Mode')
            page.until(lambda: page.control_value('Diffuse Mode') == 'Normal', 'Diffuse Mode back at Normal')

            step('connecting and disconnecting')
            page.surface('Floor')
            page.drag(('Noise', 'out', 'Colour'), ('Booster', 'in', 'Colour'))
            wanted = ['Noise', 'Colour', 'Booster', 'Colour']
            page.until(lambda: wanted in page.edges(), 'the new edge')
            network = studio.api('GET', '/api/surfaces/Floor')
            assert {'from': 'Noise', 'output': 'Colour', 'to': 'Booster', 'input': 'Colour'} \
                in network['connections'], network['connections']

            page.drag(('Booster', 'out', 'Colour'), ('Booster', 'in', 'Colour Boost'))
            page.until(lambda: page.notes(), 'the refused connection explained')
            near = page.js(
                'const n = document.querySelector("#graph-notes .note").getBoundingClientRect();'
                'const p = document.querySelector(\'#graph-svg circle.port.in[data-node="Booster"][data-port="Colour Boost"]\').getBoundingClientRect();'
                'return Math.hypot(n.left - p.right, n.top - p.top);')
            assert near < 40, f'the note stands {near} px from the connector'
            assert 'Booster' not in [edge[0] for edge in page.edges()]

            page.click_edge(wanted)
            page.until(lambda: wanted not in page.edges(), 'the edge gone after a click on it')
            page.drag(('Noise', 'out', 'Colour'), ('Booster', 'in', 'Colour'))
            page.until(lambda: wanted in page.edges(), 'the edge again')
            page.port('Booster', 'in', 'Colour').click()
            page.until(lambda: wanted not in page.edges(), 'the edge gone after a click on its input')
            assert not any(c['to'] == 'Booster' for c in studio.api('GET', '/api/surfaces/Floor')['connections'])

            step('adding and removing a node by the keyboard')
            from selenium.webdriver.common.action_chains import ActionChains
            from selenium.webdriver.common.keys import Keys
            page.click('#graph')
            ActionChains(driver).send_keys('a').perform()
            page.until(lambda: page.find('#add-filter').is_displayed(), 'the list of servers')
            ActionChains(driver).send_keys('noise', Keys.ENTER).perform()
            page.until(lambda: page.all('#graph-svg g.node[data-node="Noise 2"].selected'), 'Noise 2 added and selected')
            ActionChains(driver).send_keys(Keys.DELETE).perform()
            page.until(lambda: not page.all('#graph-svg g.node[data-node="Noise 2"]'), 'Noise 2 removed')
            assert [node['name'] for node in studio.api('GET', '/api/surfaces/Floor')['nodes']] == ['Noise', 'Booster']

            step('a pixel\'s trace')
            page.click_pixel(32, 20)
            page.until(lambda: page.all('#trace .trace-tree .node-link[data-node="Blender"]'),
                       'the trace of the ball\'s pixel')
            head = page.find('#trace .trace-head').text
            assert 'Pixel 32, 20' in head, head
            values = page.js('return [...document.querySelectorAll("#trace .value")].map(v => v.textContent)')
            assert any(value.strip() for value in values), 'the trace shows values'
            page.click('#trace .trace-tree .node-link[data-node="Blender"]')
            page.until(lambda: page.js('return document.getElementById("graph-title").textContent') == 'Network: Ball'
                       and 'selected' in page.node('Blender').get_attribute('class'),
                       'Blender selected from the trace')

            step('the preview\'s frame and region')
            page.find('#frame').send_keys(Keys.ARROW_RIGHT)
            page.until(lambda: studio.api('GET', '/api/preview')['frame'] == 1, 'frame 1 previewed')
            page.drag_pixels((8, 6), (40, 30))
            page.until(lambda: studio.api('GET', '/api/preview')['region'] is not None, 'a region previewed')
            region = studio.api('GET', '/api/preview')['region']
            assert region == {'x': 8, 'y': 6, 'width': 33, 'height': 25}, region
            page.until(lambda: page.find('#region-box').is_displayed(), 'the region drawn')
            page.click('#clear-region')
            page.until(lambda: studio.api('GET', '/api/preview')['region'] is None, 'the whole frame again')
            page.until(lambda: not page.find('#region-box').is_displayed(), 'the region gone')

            step('saving')
            page.click('#save')
            page.until(lambda: page.find('#save-status').text.startswith('Saved'), 'the save said')
            with open(scene, encoding='utf-8') as saved:
                text = saved.read()
            assert re.search(r'\{ Diffuse\b[^}]*?\{ Opacity[^}]*?Value 1\b', text), \
                'the saved scene holds the Diffuse Opacity of 100 %'
            name = page.find('#save-as-name')
            name.send_keys('../elsewhere.qscn')
            page.click('#save-as button')
            page.until(lambda: 'error' in page.find('#save-status').get_attribute('class'),
                       'the bad name refused')
            assert not os.path.exists(os.path.join(home, 'elsewhere.qscn'))
            name.clear()
            name.send_keys('copy.qscn')
            page.click('#save-as button')
            page.until(lambda: page.find('#save-status').text.startswith('Saved as'), 'the save as said')
            assert os.path.exists(os.path.join(folder, 'copy.qscn'))
            page.until(lambda: page.find('#scene-file').text.endswith('copy.qscn'), 'the studio on copy.qscn')

            # An edit after the save lives in the autosave only.
            page.set_number('Specular Opacity', 50)
            page.until(lambda: page.control_value('Specular Opacity') == '50', 'Specular Opacity at 50')
            errors = page_errors(driver)
            assert not errors, f'the page\'s scripts failed: {errors}'

        step('the saved scene reopened')
        with Studio(quarnhost, os.path.join(folder, 'copy.qscn'), home) as studio:
            page = Page(driver)
            page.open(studio.url)
            page.surface('Ball')
            page.select_node('Blender')
            page.until(lambda: page.control_value('Diffuse Opacity') == '100', 'the saved Diffuse Opacity')
            assert page.control_value('Specular Opacity') == '0'
            page.until(lambda: page.find('#resume').is_displayed(), 'the offer of the newer autosave')
            page.click('#resume-yes')
            page.until(lambda: page.control_value('Specular Opacity') == '50', 'the autosave resumed')
            errors = page_errors(driver)
            assert not errors, f'the page\'s scripts failed: {errors}'
    finally:
        driver.quit()


# ---- the docs' pictures

def take_screenshots(quarnhost, scene_source, home, pictures):
    folder = os.path.join(home, 'scenes')
    os.makedirs(folder)
    scene = os.path.join(folder, os.path.basename(scene_source))
    shutil.copyfile(scene_source, scene)
    os.makedirs(pictures, exist_ok=True)
    driver = start_browser(home, 1440, 860)
    try:
        with Studio(quarnhost, scene, home) as studio:
            page = Page(driver)
            page.open(studio.url)
            surface = 'Opacity 50 %'
            page.surface(surface)
            done = page.wait_refined()
            page.select_node('Blender')
            page.until(lambda: page.control_value('Diffuse Opacity') == '50', 'the panel')
            page.set_number('Diffuse Opacity', 80)
            page.until(lambda: page.control_value('Diffuse Opacity') == '80', 'the new opacity')
            page.until(lambda: page.js('const i = document.getElementById("panel-png");'
                                       'return !i.hidden && i.naturalWidth > 0 && i.complete'), 'the panel picture')
            page.wait_refined(done)
            page.click_pixel(160, 40)
            page.until(lambda: page.all('#trace .trace-tree .node-link'), 'the trace')
            page.js('document.activeElement.blur()')
            driver.save_screenshot(os.path.join(pictures, 'studio.png'))
            page.find('.right').screenshot(os.path.join(pictures, 'studio-preview.png'))
            page.find('.panel-box').screenshot(os.path.join(pictures, 'studio-panel.png'))
            # A refused connection, as the graph explains it.
            page.drag(('Blender', 'out', 'Material'), ('Blender', 'in', 'Bg Material'))
            page.until(lambda: page.notes(), 'the refused connection explained')
            page.find('.graph-box').screenshot(os.path.join(pictures, 'studio-graph.png'))
    finally:
        driver.quit()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--quarnhost', required=True)
    parser.add_argument('--scene', required=True)
    parser.add_argument('--source', help='the repository, for scripts/ensure-deps.sh')
    parser.add_argument('--screenshots', metavar='DIR')
    arguments = parser.parse_args()

    missing = ensure_browser(arguments.source)
    if missing:
        print(f'SKIPPED: {", ".join(missing)} missing and could not be installed', flush=True)
        return SKIP
    home = tempfile.mkdtemp(prefix='quarn-studio-')
    try:
        if arguments.screenshots:
            take_screenshots(arguments.quarnhost, arguments.scene, home, arguments.screenshots)
        else:
            run_test(arguments.quarnhost, arguments.scene, home)
    except AssertionError as failure:
        print(f'FAILED: {failure}', flush=True)
        return 1
    except Exception as failure:  # the browser or its driver failing: said, not a traceback
        print(f'FAILED: {type(failure).__name__}: {str(failure).splitlines()[0] if str(failure) else ""}',
              flush=True)
        return 1
    finally:
        shutil.rmtree(home, ignore_errors=True)
    log('passed')
    return 0


if __name__ == '__main__':
    sys.exit(main())
