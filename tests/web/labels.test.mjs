// Every control of the page has a name that a screen reader says: the
// accessibility tree holds no button, field or box without one.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { openPage, pageAddress, useSiteAndBrowser } from './site.mjs';

let site, browser;
useSiteAndBrowser((served, launched) => {
  site = served;
  browser = launched;
});

const CONTROLS = new Set([
  'button',
  'textbox',
  'checkbox',
  'spinbutton',
  'slider',
  'combobox',
  'progressbar',
  'link',
]);

test('every control of the page has an accessible name', async () => {
  const context = await browser.newContext();
  const page = await openPage(context, pageAddress(site, { seed: 5 }));
  await page.waitForFunction(() => window.zizuvu && window.zizuvu.firstFrame !== null);
  // The panels open, so that their controls are in the tree.
  await page.click('#settings summary');
  const cdp = await context.newCDPSession(page);
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  const controls = nodes.filter((node) => !node.ignored && CONTROLS.has(node.role && node.role.value));
  const ids = await Promise.all(
    controls.map(async (node) => {
      if (node.backendDOMNodeId === undefined) return '?';
      const { object } = await cdp.send('DOM.resolveNode', { backendNodeId: node.backendDOMNodeId });
      const { result } = await cdp.send('Runtime.callFunctionOn', {
        objectId: object.objectId,
        functionDeclaration: 'function () { return this.id || this.outerHTML.slice(0, 60); }',
        returnByValue: true,
      });
      return result.value;
    }),
  );
  assert.ok(ids.includes('typing') && ids.includes('hall-url'), `controls found: ${ids}`);
  const unnamed = ids.filter((id, i) => !(controls[i].name && controls[i].name.value.trim()));
  assert.deepEqual(unnamed, []);
  assert.deepEqual(page.errors, []);
  await context.close();
});
