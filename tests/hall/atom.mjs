// Checks an Atom feed as a feed reader may rely on it: xmllint holds it to
// the format's RELAX NG grammar (atom.rng), then the rules a grammar cannot
// state are checked here on the canonical form xmllint makes of it.
import { spawnSync } from 'node:child_process';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';

const grammar = join(dirname(fileURLToPath(import.meta.url)), 'atom.rng');
const atomNs = 'http://www.w3.org/2005/Atom';
const xmlNs = 'http://www.w3.org/XML/1998/namespace';

// xmllint with `args` on `xml` as its standard input: { status, stdout, stderr }.
// A missing xmllint throws: the feed would otherwise go unchecked.
function xmllint(args, xml) {
  const run = spawnSync('xmllint', ['--nonet', ...args, '-'], {
    input: xml,
    encoding: 'utf8',
    maxBuffer: 64 << 20,
  });
  if (run.error) throw new Error(`xmllint could not run (package libxml2-utils): ${run.error.message}`);
  return run;
}

function unescape(text) {
  return text.replace(/&(amp|lt|gt|quot|apos|#x[0-9A-Fa-f]+|#[0-9]+);/g, (whole, name) => {
    if (name[0] === '#') {
      const code = name[1] === 'x' ? parseInt(name.slice(2), 16) : parseInt(name.slice(1), 10);
      return String.fromCodePoint(code);
    }
    return { amp: '&', lt: '<', gt: '>', quot: '"', apos: "'" }[name];
  });
}

// The element tree of a document in canonical XML, which has no CDATA, no
// DTD, no empty-element tags and every attribute in double quotes. Each
// element is { ns, name, attributes: { '{ns}name': value }, children, text }.
function canonicalTree(canonical) {
  const token = /<!--[\s\S]*?-->|<\?[\s\S]*?\?>|<\/([^\s>]+)>|<([^\s>/]+)((?:\s+[^\s=]+="[^"]*")*)>|([^<]+)/y;
  const root = { children: [], text: '', scope: { xml: xmlNs, '': '' } };
  const open = [root];
  let found;
  while (token.lastIndex < canonical.length && (found = token.exec(canonical))) {
    const [, end, start, attributeText, text] = found;
    const parent = open[open.length - 1];
    if (text !== undefined) {
      parent.text += unescape(text);
    } else if (end !== undefined) {
      if (open.length === 1) throw new Error(`</${end}> closes nothing`);
      open.pop();
    } else if (start !== undefined) {
      const raw = [...attributeText.matchAll(/([^\s=]+)="([^"]*)"/g)].map(([, n, v]) => [n, unescape(v)]);
      const scope = { ...parent.scope };
      for (const [name, value] of raw) {
        if (name === 'xmlns') scope[''] = value;
        else if (name.startsWith('xmlns:')) scope[name.slice(6)] = value;
      }
      const resolve = (qname, unprefixed) => {
        const colon = qname.indexOf(':');
        if (colon < 0) return [unprefixed, qname];
        return [scope[qname.slice(0, colon)], qname.slice(colon + 1)];
      };
      const [ns, name] = resolve(start, scope['']);
      const attributes = {};
      for (const [qname, value] of raw) {
        if (qname === 'xmlns' || qname.startsWith('xmlns:')) continue;
        const [attributeNs, local] = resolve(qname, '');
        attributes[`{${attributeNs}}${local}`] = value;
      }
      const element = { ns, name, attributes, children: [], text: '', scope };
      parent.children.push(element);
      open.push(element);
    }
  }
  if (token.lastIndex !== canonical.length || open.length !== 1)
    throw new Error('the canonical form did not read');
  return root.children[0];
}

const atomChildren = (element, name) => element.children.filter((c) => c.ns === atomNs && c.name === name);

// Whether `text` is an RFC 3339 date and time as Atom has it (an upper-case
// T and Z), naming a real day and time.
function isRfc3339(text) {
  const parts = /^(\d{4})-(\d\d)-(\d\d)T(\d\d):(\d\d):(\d\d)(\.\d+)?(Z|[+-](\d\d):(\d\d))$/.exec(text);
  if (!parts) return false;
  const [, year, month, day, hour, minute, second, , , zoneHour, zoneMinute] = parts.map(Number);
  const daysInMonth = new Date(Date.UTC(year, month, 0)).getUTCDate();
  return (
    month >= 1 &&
    month <= 12 &&
    day >= 1 &&
    day <= daysInMonth &&
    hour <= 23 &&
    minute <= 59 &&
    second <= 60 &&
    (parts[8] === 'Z' || (zoneHour <= 23 && zoneMinute <= 59))
  );
}

// An absolute IRI: a scheme, a colon, and no white space.
const isAbsoluteIri = (text) => /^[A-Za-z][A-Za-z0-9+.-]*:\S+$/.test(text);

// The problems of the feed `xml` (a string or Buffer): each a line saying
// what is wrong; none for a valid feed.
export function atomProblems(xml) {
  if (/<!DOCTYPE/i.test(xml.toString())) return ['a feed has no document type declaration'];
  // What the grammar says, then, for a document that reads, what it cannot.
  const validated = xmllint(['--noout', '--relaxng', grammar], xml);
  const problems =
    validated.status === 0
      ? []
      : validated.stderr
          .split('\n')
          .filter((line) => line && line !== '- fails to validate')
          .map((line) => `xmllint: ${line}`);
  const canonical = xmllint(['--c14n'], xml);
  if (canonical.status !== 0)
    return problems.length ? problems : [`xmllint --c14n: ${canonical.stderr.trim()}`];
  const feed = canonicalTree(canonical.stdout);
  if (feed.ns !== atomNs || feed.name !== 'feed')
    return [...problems, `the document is <${feed.name}>, not an Atom feed`];

  const ids = new Map();
  const dates = [];
  // One of each of `names` in `element`, its id kept and dates read.
  const checkOnce = (element, where, names) => {
    for (const name of names) {
      const found = atomChildren(element, name);
      if (found.length !== 1) {
        problems.push(`${where} has ${found.length} ${name} elements, not one`);
        continue;
      }
      const text = found[0].text.trim();
      if (name === 'id') {
        if (!isAbsoluteIri(text))
          problems.push(`${where}'s id ${JSON.stringify(text)} is not an absolute IRI`);
        if (ids.has(text)) problems.push(`${where}'s id ${text} is also ${ids.get(text)}'s`);
        else ids.set(text, where);
      }
      if (name === 'updated' || name === 'published') {
        if (!isRfc3339(found[0].text))
          problems.push(`${where}'s ${name} ${JSON.stringify(found[0].text)} is no RFC 3339 date`);
        else if (name === 'updated') dates.push({ where, at: Date.parse(found[0].text) });
      }
    }
  };

  checkOnce(feed, 'the feed', ['id', 'title', 'updated']);
  const feedUpdated = dates[0]?.at;
  const links = (element) =>
    atomChildren(element, 'link').map((link) => link.attributes['{}rel'] ?? 'alternate');
  if (!links(feed).includes('self')) problems.push('the feed has no link rel="self"');
  const feedHasAuthor = atomChildren(feed, 'author').length > 0;

  atomChildren(feed, 'entry').forEach((entry, index) => {
    const where = `entry ${index + 1}`;
    checkOnce(entry, where, ['id', 'title', 'updated']);
    if (atomChildren(entry, 'published').length) checkOnce(entry, where, ['published']);
    if (!links(entry).includes('alternate') && atomChildren(entry, 'content').length === 0)
      problems.push(`${where} has neither a link rel="alternate" nor content`);
    const source = atomChildren(entry, 'source')[0];
    const sourceAuthor = source && atomChildren(source, 'author').length > 0;
    if (!feedHasAuthor && atomChildren(entry, 'author').length === 0 && !sourceAuthor)
      problems.push(`${where} has no author, nor has the feed`);
  });

  if (feedUpdated !== undefined) {
    for (const { where, at } of dates.slice(1)) {
      if (at > feedUpdated) problems.push(`${where} was updated after the feed's updated`);
    }
  }
  return problems;
}
