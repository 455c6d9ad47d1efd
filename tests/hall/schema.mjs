// Checks JSON values against the JSON Schemas of an OpenAPI description, in
// the part of JSON Schema it uses: $ref (within the description), type (a
// name or a list of names), enum, required, properties,
// additionalProperties: false, items, minimum, maximum, maxItems, maxLength
// and pattern. A keyword it does not know is an error of the schema, so that
// a description using more than this is never taken as checked.

const known = new Set([
  '$ref',
  'type',
  'enum',
  'required',
  'properties',
  'additionalProperties',
  'items',
  'minimum',
  'maximum',
  'maxItems',
  'maxLength',
  'pattern',
  'description',
  'default',
]);

function typeOf(value) {
  if (value === null) return 'null';
  if (Array.isArray(value)) return 'array';
  if (typeof value === 'number') return Number.isInteger(value) ? 'integer' : 'number';
  return typeof value;
}

function fits(type, value) {
  const actual = typeOf(value);
  return actual === type || (type === 'number' && actual === 'integer');
}

// The value the JSON Pointer `ref` ('#/components/...') names in `root`.
export function resolve(root, ref) {
  if (!ref.startsWith('#/')) throw new Error(`only references within the description are followed: ${ref}`);
  return ref
    .slice(2)
    .split('/')
    .map((part) => part.replace(/~1/g, '/').replace(/~0/g, '~'))
    .reduce((at, part) => {
      if (at === undefined || !(part in at)) throw new Error(`no ${ref} in the description`);
      return at[part];
    }, root);
}

// What is wrong with `schema` itself: a keyword this does not check, a
// reference that names nothing in `root`, or a part that is not a schema.
export function schemaProblems(schema, root, where = '$') {
  if (typeOf(schema) !== 'object') return [`${where} is no schema`];
  const problems = Object.keys(schema)
    .filter((keyword) => !known.has(keyword))
    .map((keyword) => `${where} uses ${keyword}, which is not checked`);
  if (schema.additionalProperties !== undefined && schema.additionalProperties !== false) {
    problems.push(`${where} gives additionalProperties a schema, which is not checked`);
  }
  if (schema.$ref) {
    try {
      return [...problems, ...schemaProblems(resolve(root, schema.$ref), root, schema.$ref)];
    } catch (error) {
      return [...problems, error.message];
    }
  }
  for (const [name, property] of Object.entries(schema.properties ?? {})) {
    problems.push(...schemaProblems(property, root, `${where}.${name}`));
  }
  if (schema.items) problems.push(...schemaProblems(schema.items, root, `${where}[]`));
  return problems;
}

// What is wrong with `value` under `schema` (a list of messages, empty when
// it fits), references followed in `root`.
export function validate(schema, value, root, where = '$') {
  const errors = [];
  for (const keyword of Object.keys(schema)) {
    if (!known.has(keyword)) throw new Error(`the schema at ${where} uses ${keyword}, which is not checked`);
  }
  if (schema.additionalProperties !== undefined && schema.additionalProperties !== false) {
    throw new Error(`the schema at ${where} gives additionalProperties a schema, which is not checked`);
  }
  if (schema.$ref) return validate(resolve(root, schema.$ref), value, root, where);
  if (schema.type !== undefined) {
    const types = [schema.type].flat();
    if (!types.some((type) => fits(type, value))) {
      return [`${where}: ${JSON.stringify(value)} is not ${types.join(' or ')}`];
    }
  }
  if (schema.enum && !schema.enum.some((allowed) => allowed === value)) {
    errors.push(`${where}: ${JSON.stringify(value)} is none of ${JSON.stringify(schema.enum)}`);
  }
  if (typeof value === 'number') {
    if (schema.minimum !== undefined && value < schema.minimum)
      errors.push(`${where}: ${value} < ${schema.minimum}`);
    if (schema.maximum !== undefined && value > schema.maximum)
      errors.push(`${where}: ${value} > ${schema.maximum}`);
  }
  if (typeof value === 'string') {
    if (schema.maxLength !== undefined && [...value].length > schema.maxLength) {
      errors.push(`${where}: longer than ${schema.maxLength}`);
    }
    if (schema.pattern !== undefined && !new RegExp(schema.pattern, 'u').test(value)) {
      errors.push(`${where}: ${JSON.stringify(value)} does not match ${schema.pattern}`);
    }
  }
  if (Array.isArray(value)) {
    if (schema.maxItems !== undefined && value.length > schema.maxItems) {
      errors.push(`${where}: more than ${schema.maxItems} items`);
    }
    if (schema.items)
      value.forEach((item, index) =>
        errors.push(...validate(schema.items, item, root, `${where}[${index}]`)),
      );
  }
  if (typeOf(value) === 'object') {
    for (const name of schema.required ?? []) {
      if (!(name in value)) errors.push(`${where}: ${name} is missing`);
    }
    const properties = schema.properties ?? {};
    for (const [name, item] of Object.entries(value)) {
      if (name in properties) errors.push(...validate(properties[name], item, root, `${where}.${name}`));
      else if (schema.additionalProperties === false) errors.push(`${where}: ${name} is not described`);
    }
  }
  return errors;
}
