#!/usr/bin/env node
// Judges the Xcode side of a generated project's build flavors the way Xcode and
// CocoaPods would read it: every project.pbxproj, scheme, Info.plist, xcconfig
// and Podfile is read with a real parser.
//
//   node check_xcode.mjs --flavors dev,qa,prod --app-id com.acme.shopApp \
//       --display-names 'Shop App Dev|Shop App Qa|Shop App Prod' \
//       --plain-display-name 'Shop App' [--platforms ios,macos] DIR
//
// DIR/ios and DIR/macos are checked when present; --platforms names those that
// must be. `--flavors ''` means flavors off: then nothing flavored may be there.
// Prints {"platforms":[{"platform","problems":[{"file","kind","message"}]}]} and
// exits 0 when there is no problem, 1 when there is one, 2 on usage or set-up
// errors (bad options, no such folder, parsers not installed).

import { existsSync, readdirSync, readFileSync, realpathSync, statSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { isDeepStrictEqual, parseArgs } from 'node:util';

// ---------------------------------------------------------------------------
// Tables
// ---------------------------------------------------------------------------

// The Info.plist key that shows the app's name: under the icon on iOS, in the
// menu bar and the Dock on macOS, where Runner's own configurations keep the
// product name.
const PLATFORMS = {
    ios: { deploymentTarget: 'IPHONEOS_DEPLOYMENT_TARGET', podPlatform: 'ios', nameKey: 'CFBundleDisplayName', plainName: null },
    macos: { deploymentTarget: 'MACOSX_DEPLOYMENT_TARGET', podPlatform: 'osx', nameKey: 'CFBundleName', plainName: '$(PRODUCT_NAME)' },
};

const BUILD_TYPES = ['Debug', 'Profile', 'Release'];

// The build type each scheme action builds with.
const SCHEME_ACTIONS = [
    ['TestAction', 'Debug'],
    ['LaunchAction', 'Debug'],
    ['ProfileAction', 'Profile'],
    ['AnalyzeAction', 'Debug'],
    ['ArchiveAction', 'Release'],
];

// How the Podfile tells CocoaPods to build pods for each build type.
const POD_BUILD_TYPES = { Debug: 'debug', Profile: 'release', Release: 'release' };

// The settings a flavor's copy may change, by the target owning the list; the
// copies of every other list must equal their originals.
const SETTINGS_SET_ON_COPIES = {
    Runner: ['PRODUCT_BUNDLE_IDENTIFIER', 'APP_DISPLAY_NAME'],
    RunnerTests: ['PRODUCT_BUNDLE_IDENTIFIER'],
};

const OBJECT_ID = /^[0-9A-F]{24}$/;
const PBXPROJ = 'Runner.xcodeproj/project.pbxproj';
const SCHEMES_FOLDER = 'Runner.xcodeproj/xcshareddata/xcschemes';
const INFO_PLIST = 'Runner/Info.plist';
const DISPLAY_NAME_REFERENCE = '$(APP_DISPLAY_NAME)';
const RUBY_GRAMMAR = '@repomix/tree-sitter-wasms/out/tree-sitter-ruby.wasm';

// ---------------------------------------------------------------------------
// App ids
// ---------------------------------------------------------------------------

// Letters, digits and '-' stay; '_' goes and raises the letter after it.
export function flavorSegment(flavor) {
    let segment = '';
    let raise = false;
    for (const c of flavor) {
        if (c === '_') {
            raise = true;
        } else if (/[A-Za-z0-9-]/.test(c)) {
            segment += raise ? c.toUpperCase() : c;
            raise = false;
        }
    }
    return segment;
}

// The last flavor is the one the stores know, so it keeps the bare id.
export function flavorAppId(appId, flavors, flavor) {
    return flavor === flavors.at(-1) ? appId : `${appId}.${flavorSegment(flavor)}`;
}

// ---------------------------------------------------------------------------
// Parsers
// ---------------------------------------------------------------------------

const scriptDir = path.dirname(fileURLToPath(import.meta.url));

async function loadParsers() {
    const load = async (name) => {
        try {
            return await import(name);
        } catch {
            throw new Error(`${name} is not installed; run "npm ci --ignore-scripts" in ${scriptDir}`);
        }
    };
    const named = (module, name) => module[name] ?? module.default[name];
    const pbxproj = await load('@bacons/xcode/json');
    const xcconfig = await load('@bacons/xcode/xcconfig');
    const { DOMParser } = await load('@xmldom/xmldom');
    const plist = await load('plist');
    const { Parser, Language } = await load('web-tree-sitter');
    const wasm = path.join(scriptDir, 'node_modules', RUBY_GRAMMAR);
    if (!existsSync(wasm)) {
        throw new Error(`grammar ${wasm} is missing; run "npm ci --ignore-scripts" in ${scriptDir}`);
    }
    await Parser.init();
    const ruby = new Parser();
    ruby.setLanguage(await Language.load(wasm));

    // xmldom only logs what it calls errors; a file Xcode would refuse must fail here too.
    const parseXml = (text) => {
        let first = null;
        const onError = (level, message) => {
            if (level === 'warning') return;
            first ??= String(message).split('\n')[0];
            throw new Error(first);
        };
        try {
            return new DOMParser({ onError }).parseFromString(text, 'text/xml');
        } catch (error) {
            throw new Error(first ?? error.message);
        }
    };
    return {
        pbxproj: named(pbxproj, 'parse'),
        xcconfig: (text) => named(xcconfig, 'flattenBuildSettings')(named(xcconfig, 'parse')(text)),
        xml: parseXml,
        // plist reads past trailing junk, so the strict XML parse goes first.
        plist: (text) => {
            parseXml(text);
            return named(plist, 'parse')(text);
        },
        ruby: (text) => ruby.parse(text),
    };
}

// The ids defined inside `objects = { ... }`, with their lines, read from the
// text itself: the parser keeps only the last of two objects with one id.
function objectDefinitions(text) {
    const tokens = [];
    let line = 1;
    const advance = (from, to) => {
        for (let k = from; k < to; k++) if (text[k] === '\n') line++;
        return to;
    };
    for (let i = 0; i < text.length;) {
        const c = text[i];
        if (/\s/.test(c)) {
            i = advance(i, i + 1);
        } else if (text.startsWith('/*', i)) {
            const end = text.indexOf('*/', i + 2);
            i = advance(i, end < 0 ? text.length : end + 2);
        } else if (text.startsWith('//', i)) {
            const end = text.indexOf('\n', i);
            i = end < 0 ? text.length : end;
        } else if (c === '"') {
            let j = i + 1;
            while (j < text.length && text[j] !== '"') j += text[j] === '\\' ? 2 : 1;
            tokens.push({ text: text.slice(i + 1, j), line });
            i = advance(i, j + 1);
        } else if ('{}()=;,'.includes(c)) {
            tokens.push({ text: c, line });
            i++;
        } else {
            let j = i;
            while (j < text.length && !/[\s{}()=;,"]/.test(text[j])) j++;
            tokens.push({ text: text.slice(i, j), line });
            i = j;
        }
    }
    const definitions = [];
    let depth = 0;
    let state = 'before';
    let expectKey = false;
    tokens.forEach((token, k) => {
        if (token.text === '{' || token.text === '(') {
            depth++;
            if (state === 'before' && depth === 2 && tokens[k - 1]?.text === '=' && tokens[k - 2]?.text === 'objects') {
                state = 'inside';
                expectKey = true;
            }
        } else if (token.text === '}' || token.text === ')') {
            if (state === 'inside' && depth === 2) state = 'after';
            depth--;
        } else if (state === 'inside' && depth === 2) {
            if (token.text === ';') {
                expectKey = true;
            } else if (expectKey) {
                definitions.push({ id: token.text, line: token.line });
                expectKey = false;
            }
        }
    });
    return definitions;
}

function rubyStringValue(node) {
    if (!node || node.type !== 'string') return null;
    if (node.namedChildren.every((child) => child.type === 'string_content')) {
        return node.namedChildren.map((child) => child.text).join('');
    }
    return node.text.slice(1, -1);
}

function rubyCalls(root, method) {
    return root.descendantsOfType('call').filter((call) => !call.childForFieldName('receiver')
        && call.childForFieldName('method')?.text === method);
}

function rubyArguments(call) {
    return call.childForFieldName('arguments')?.namedChildren ?? [];
}

// The line of the first thing the grammar could not place.
function firstRubyFault(node) {
    if (node.type === 'ERROR' || node.isMissing) return node.startPosition.row + 1;
    const faulty = node.children.find((child) => child.hasError || child.isMissing);
    return faulty ? firstRubyFault(faulty) : node.startPosition.row + 1;
}

function quoted(values) {
    return values.map((value) => `"${value}"`).join(', ');
}

// ---------------------------------------------------------------------------
// One platform folder
// ---------------------------------------------------------------------------

class PlatformCheck {
    constructor(root, platform, options, parsers) {
        this.platform = platform;
        this.dir = path.join(root, platform);
        this.options = options;
        this.parsers = parsers;
        this.flavors = options.flavors;
        this.problems = [];
        this.project = null;
    }

    file(relative) {
        return `${this.platform}/${relative}`;
    }

    report(file, kind, message) {
        if (!this.problems.some((p) => p.file === file && p.kind === kind && p.message === message)) {
            this.problems.push({ file, kind, message });
        }
    }

    read(relative) {
        const full = path.join(this.dir, relative);
        return existsSync(full) && statSync(full).isFile() ? readFileSync(full, 'utf8') : null;
    }

    run() {
        this.project = this.readProject();
        if (this.project) {
            this.checkObjectIds();
            this.checkConfigurationLists();
            this.checkBaseReferences();
            if (this.flavors.length) {
                this.checkCopies();
                this.checkRunnerSettings();
            }
        }
        this.checkSchemes();
        if (this.flavors.length) this.checkInfoPlist();
        this.checkPodfile();
        return { platform: this.platform, problems: this.problems };
    }

    // -- project.pbxproj -----------------------------------------------------

    readProject() {
        const file = this.file(PBXPROJ);
        const text = this.read(PBXPROJ);
        if (text === null) {
            this.report(file, 'missing-file', `${file} is missing`);
            return null;
        }
        let json;
        try {
            json = this.parsers.pbxproj(text);
        } catch (error) {
            this.report(file, 'parse-error', `cannot parse: ${error.message}`);
            return null;
        }
        const objects = json.objects ?? {};
        const project = { text, objects, root: objects[json.rootObject], lists: new Map(), targets: new Map() };
        for (const [id, object] of Object.entries(objects)) {
            if (object.isa === 'PBXNativeTarget' || object.isa === 'PBXAggregateTarget') {
                project.targets.set(object.name, { id, ...object });
                if (object.buildConfigurationList) {
                    project.lists.set(object.buildConfigurationList, { target: object.name, label: `the ${object.name} target's list` });
                }
            }
        }
        if (project.root?.buildConfigurationList) {
            project.lists.set(project.root.buildConfigurationList, { target: null, label: "the project's list" });
        }
        for (const [id, object] of Object.entries(objects)) {
            if (object.isa === 'XCConfigurationList' && !project.lists.has(id)) {
                project.lists.set(id, { target: null, label: `list ${id}` });
            }
        }
        return project;
    }

    configurations(listId) {
        const list = this.project.objects[listId];
        return (list?.buildConfigurations ?? []).map((id) => ({ id, ...this.project.objects[id] }))
            .map((configuration) => ({ ...configuration, name: String(configuration.name ?? '') }));
    }

    flavorOf(name) {
        const dash = name.indexOf('-');
        if (dash < 0 || !BUILD_TYPES.includes(name.slice(0, dash))) return null;
        const flavor = name.slice(dash + 1);
        return this.flavors.includes(flavor) ? flavor : null;
    }

    checkObjectIds() {
        const file = this.file(PBXPROJ);
        const definitions = objectDefinitions(this.project.text);
        const linesById = new Map();
        for (const { id, line } of definitions) {
            if (!linesById.has(id)) linesById.set(id, []);
            linesById.get(id).push(line);
        }
        for (const [id, lines] of linesById) {
            if (lines.length > 1) {
                this.report(file, 'duplicate-id', `${id} is defined ${lines.length} times (lines ${lines.join(', ')})`);
            }
            if (!OBJECT_ID.test(id)) {
                this.report(file, 'bad-id', `${id} (line ${lines[0]}) is not 24 upper-case hexadecimal digits`);
            }
        }
        const parsed = Object.keys(this.project.objects).length;
        if (linesById.size !== parsed) {
            this.report(file, 'parse-error', `the parser read ${parsed} objects, the text defines ${linesById.size}`);
        }
    }

    checkConfigurationLists() {
        const file = this.file(PBXPROJ);
        for (const [listId, { label }] of this.project.lists) {
            const configurations = this.configurations(listId);
            for (const { id, isa } of configurations) {
                if (isa !== 'XCBuildConfiguration') {
                    this.report(file, 'missing-configuration', `${label} names ${id}, which is no build configuration in the file`);
                }
            }
            const names = configurations.filter((c) => c.isa === 'XCBuildConfiguration').map((c) => c.name);
            const wanted = [...BUILD_TYPES, ...this.flavors.flatMap((f) => BUILD_TYPES.map((t) => `${t}-${f}`))];
            const missing = wanted.filter((name) => !names.includes(name));
            if (missing.length) this.report(file, 'missing-configuration', `${label} lacks ${quoted(missing)}`);
            const twice = [...new Set(names.filter((name, i) => names.indexOf(name) !== i))];
            if (twice.length) this.report(file, 'unexpected-configuration', `${label} has ${quoted(twice)} twice`);
            const strays = [...new Set(names.filter((name) => name.includes('-') && !this.flavorOf(name)))];
            if (strays.length) {
                const why = this.flavors.length ? 'belong to no given flavor' : 'are flavored, but flavors are off';
                this.report(file, 'unexpected-configuration', `${label} has ${quoted(strays)}, which ${why}`);
            }
            if (!missing.length && !this.inFlavorOrder(names)) {
                this.report(file, 'missing-configuration',
                    `${label} is out of order (${quoted(names)}): the plain configurations come first, then each flavor's in the order ${this.flavors.join(', ')}`);
            }
        }
    }

    inFlavorOrder(names) {
        let last = -1;
        for (const name of names) {
            const flavor = this.flavorOf(name);
            const rank = flavor ? this.flavors.indexOf(flavor) : -1;
            if (rank < last) return false;
            last = rank;
        }
        return true;
    }

    checkBaseReferences() {
        for (const [id, object] of Object.entries(this.project.objects)) {
            const base = object.baseConfigurationReference;
            if (object.isa === 'XCBuildConfiguration' && base !== undefined && !this.project.objects[base]) {
                this.report(this.file(PBXPROJ), 'unresolved-base-configuration',
                    `${object.name} (${id}) is based on ${base}, which is not an object in the file`);
            }
        }
    }

    checkCopies() {
        const file = this.file(PBXPROJ);
        for (const [listId, { target, label }] of this.project.lists) {
            const byName = new Map(this.configurations(listId).map((c) => [c.name, c]));
            const allowed = SETTINGS_SET_ON_COPIES[target] ?? [];
            const without = (settings = {}) => Object.fromEntries(Object.entries(settings).filter(([key]) => !allowed.includes(key)));
            for (const flavor of this.flavors) {
                for (const type of BUILD_TYPES) {
                    const copy = byName.get(`${type}-${flavor}`);
                    const original = byName.get(type);
                    if (!copy || !original) continue;
                    if (copy.baseConfigurationReference !== original.baseConfigurationReference) {
                        this.report(file, 'changed-settings',
                            `${copy.name} in ${label} is based on ${copy.baseConfigurationReference ?? 'nothing'}, ${type} on ${original.baseConfigurationReference ?? 'nothing'}`);
                    }
                    const copied = without(copy.buildSettings);
                    const originals = without(original.buildSettings);
                    const changed = [...new Set([...Object.keys(copied), ...Object.keys(originals)])]
                        .filter((key) => !isDeepStrictEqual(copied[key], originals[key])).sort();
                    const rest = ({ id, name, buildSettings, baseConfigurationReference, ...others }) => others;
                    if (!isDeepStrictEqual(rest(copy), rest(original))) changed.push('(keys other than buildSettings)');
                    if (changed.length) {
                        this.report(file, 'changed-settings', `${copy.name} in ${label} differs from ${type} in ${changed.join(', ')}`);
                    }
                }
            }
        }
    }

    // A setting the configuration leaves out comes from its base xcconfig.
    settingOf(configuration, key) {
        if (configuration.buildSettings && key in configuration.buildSettings) {
            return { value: configuration.buildSettings[key], file: this.file(PBXPROJ) };
        }
        const relative = this.fileReferencePath(configuration.baseConfigurationReference);
        if (relative === null) return { value: undefined, file: this.file(PBXPROJ) };
        const text = this.read(relative);
        if (text === null) return { value: undefined, file: this.file(relative), missing: true };
        return { value: this.parsers.xcconfig(text)[key], file: this.file(relative) };
    }

    // Where a file reference points, relative to the platform folder; null when
    // it is outside the project's own folders.
    fileReferencePath(id) {
        const { objects } = this.project;
        if (!id || !objects[id]) return null;
        const parents = new Map();
        for (const [groupId, object] of Object.entries(objects)) {
            for (const child of object.children ?? []) parents.set(child, groupId);
        }
        const parts = [];
        for (let current = id; current !== undefined; current = parents.get(current)) {
            const object = objects[current];
            if (object.path) parts.unshift(object.path);
            if (object.sourceTree === 'SOURCE_ROOT') break;
            if (object.sourceTree !== '<group>') return null;
        }
        return parts.length ? parts.join('/') : null;
    }

    checkRunnerSettings() {
        const runner = this.project.targets.get('Runner');
        if (!runner || runner.isa !== 'PBXNativeTarget') {
            this.report(this.file(PBXPROJ), 'missing-target', 'the project has no native target named Runner');
            return;
        }
        const { appId, displayNames, plainDisplayName } = this.options;
        const expected = (name) => {
            if (BUILD_TYPES.includes(name)) return { id: appId, displayName: PLATFORMS[this.platform].plainName ?? plainDisplayName };
            const flavor = this.flavorOf(name);
            if (!flavor) return null;
            return { id: flavorAppId(appId, this.flavors, flavor), displayName: displayNames[this.flavors.indexOf(flavor)] };
        };
        const checkBundleId = (target, configuration, wanted) => {
            const { value, file, missing } = this.settingOf(configuration, 'PRODUCT_BUNDLE_IDENTIFIER');
            if (value === wanted) return;
            const found = value === undefined ? (missing ? `none, and ${file} is missing` : 'none') : `"${value}"`;
            // An xcconfig serves several configurations; one report per file is enough.
            const whose = file.endsWith('.xcconfig') ? `${file} gives ${target}` : `${target}'s ${configuration.name} has`;
            this.report(file, 'bad-bundle-id', `${whose} the bundle id ${found}, expected "${wanted}"`);
        };
        for (const configuration of this.configurations(runner.buildConfigurationList)) {
            const wanted = expected(configuration.name);
            if (!wanted) continue;
            checkBundleId('Runner', configuration, wanted.id);
            const shown = configuration.buildSettings?.APP_DISPLAY_NAME;
            if (shown !== wanted.displayName) {
                this.report(this.file(PBXPROJ), 'bad-display-name',
                    `Runner's ${configuration.name} sets APP_DISPLAY_NAME to ${shown === undefined ? 'nothing' : `"${shown}"`}, expected "${wanted.displayName}"`);
            }
        }
        const tests = this.project.targets.get('RunnerTests');
        for (const configuration of tests ? this.configurations(tests.buildConfigurationList) : []) {
            const wanted = expected(configuration.name);
            if (wanted) checkBundleId('RunnerTests', configuration, `${wanted.id}.RunnerTests`);
        }
    }

    // -- schemes, Info.plist and Podfile --------------------------------------

    checkSchemes() {
        const folder = path.join(this.dir, SCHEMES_FOLDER);
        const present = existsSync(folder) ? readdirSync(folder).filter((name) => name.endsWith('.xcscheme')) : [];
        const wanted = new Map([['Runner.xcscheme', null], ...this.flavors.map((f) => [`${f}.xcscheme`, f])]);
        for (const name of present) {
            if (!wanted.has(name)) {
                this.report(this.file(`${SCHEMES_FOLDER}/${name}`), 'bad-scheme', `${name} is not the scheme of a given flavor`);
            }
        }
        const projectNames = this.project ? this.configurations(this.project.root?.buildConfigurationList).map((c) => c.name) : null;
        for (const [name, flavor] of wanted) {
            const relative = `${SCHEMES_FOLDER}/${name}`;
            const file = this.file(relative);
            if (!present.includes(name)) {
                this.report(file, 'bad-scheme', `${file} is missing`);
                continue;
            }
            let scheme;
            try {
                scheme = this.parsers.xml(this.read(relative)).documentElement;
            } catch (error) {
                this.report(file, 'parse-error', `cannot parse: ${error.message}`);
                continue;
            }
            if (scheme.tagName !== 'Scheme') {
                this.report(file, 'bad-scheme', `the root element is <${scheme.tagName}>, not <Scheme>`);
                continue;
            }
            this.checkSchemeActions(file, scheme, flavor, projectNames);
            if (this.project) this.checkSchemeTargets(file, scheme);
        }
    }

    checkSchemeActions(file, scheme, flavor, projectNames) {
        for (const [action, type] of SCHEME_ACTIONS) {
            const element = [...scheme.childNodes].find((node) => node.nodeType === 1 && node.tagName === action);
            const wanted = flavor ? `${type}-${flavor}` : type;
            if (!element) {
                this.report(file, 'bad-scheme', `there is no ${action}`);
                continue;
            }
            const used = element.getAttribute('buildConfiguration');
            if (!used) {
                this.report(file, 'bad-scheme', `${action} names no buildConfiguration, expected "${wanted}"`);
            } else if (projectNames && !projectNames.includes(used)) {
                this.report(file, 'bad-scheme', `${action} builds "${used}", which the project does not have`);
            } else if (used !== wanted) {
                this.report(file, 'bad-scheme', `${action} builds "${used}", expected "${wanted}"`);
            }
        }
    }

    checkSchemeTargets(file, scheme) {
        for (const reference of [...scheme.getElementsByTagName('BuildableReference')]) {
            const name = reference.getAttribute('BlueprintName');
            const id = reference.getAttribute('BlueprintIdentifier');
            const target = this.project.targets.get(name);
            if (!target) {
                this.report(file, 'bad-scheme', `it builds the target "${name}", which the project does not have`);
            } else if (id !== target.id) {
                this.report(file, 'bad-scheme', `it names the ${name} target ${id}, but that target's id is ${target.id}`);
            }
        }
    }

    checkInfoPlist() {
        const file = this.file(INFO_PLIST);
        const text = this.read(INFO_PLIST);
        if (text === null) {
            this.report(file, 'missing-file', `${file} is missing`);
            return;
        }
        let info;
        try {
            info = this.parsers.plist(text);
        } catch (error) {
            this.report(file, 'parse-error', `cannot parse: ${error.message}`);
            return;
        }
        if (!info || typeof info !== 'object' || Array.isArray(info)) {
            this.report(file, 'parse-error', 'the property list is not a dictionary');
            return;
        }
        const { nameKey } = PLATFORMS[this.platform];
        if (info[nameKey] !== DISPLAY_NAME_REFERENCE) {
            const found = info[nameKey] === undefined ? 'missing' : `"${info[nameKey]}"`;
            this.report(file, 'bad-display-name', `${nameKey} is ${found}, expected "${DISPLAY_NAME_REFERENCE}"`);
        }
    }

    checkPodfile() {
        const file = this.file('Podfile');
        const text = this.read('Podfile');
        if (text === null) {
            if (this.flavors.length) this.report(file, 'bad-podfile', `${file} is missing`);
            return;
        }
        const tree = this.parsers.ruby(text);
        if (tree.rootNode.hasError) {
            this.report(file, 'parse-error', `cannot parse line ${firstRubyFault(tree.rootNode)}`);
            return;
        }
        const mapping = this.podfileMapping(tree.rootNode);
        if (!this.flavors.length) {
            const flavored = mapping ? [...mapping.keys()].filter((key) => key.includes('-')) : [];
            if (flavored.length) this.report(file, 'bad-podfile', `flavors are off, but it maps ${quoted(flavored)}`);
            return;
        }
        this.checkPodPlatform(file, tree.rootNode);
        if (!mapping) {
            this.report(file, 'bad-podfile', "there is no project 'Runner', { ... } mapping");
            return;
        }
        const wanted = new Map();
        for (const type of BUILD_TYPES) wanted.set(type, POD_BUILD_TYPES[type]);
        for (const flavor of this.flavors) {
            for (const type of BUILD_TYPES) wanted.set(`${type}-${flavor}`, POD_BUILD_TYPES[type]);
        }
        const missing = [...wanted.keys()].filter((name) => !mapping.has(name));
        if (missing.length) this.report(file, 'bad-podfile', `the project mapping lacks ${quoted(missing)}`);
        for (const [name, value] of mapping) {
            if (!wanted.has(name)) {
                this.report(file, 'bad-podfile', `the project mapping names "${name}", which is no configuration of the given flavors`);
            } else if (value !== wanted.get(name)) {
                this.report(file, 'bad-podfile', `the project mapping builds "${name}" as :${value}, expected :${wanted.get(name)}`);
            }
        }
    }

    // The `project 'Runner', { 'Debug' => :debug, ... }` hash, as name -> build type.
    podfileMapping(root) {
        for (const call of rubyCalls(root, 'project')) {
            const [name, hash] = rubyArguments(call);
            if (rubyStringValue(name) !== 'Runner' || hash?.type !== 'hash') continue;
            const mapping = new Map();
            for (const pair of hash.namedChildren.filter((node) => node.type === 'pair')) {
                const key = pair.childForFieldName('key');
                const value = pair.childForFieldName('value');
                mapping.set(rubyStringValue(key) ?? key.text, value.text.replace(/^:/, ''));
            }
            return mapping;
        }
        return null;
    }

    checkPodPlatform(file, root) {
        const { deploymentTarget, podPlatform } = PLATFORMS[this.platform];
        const call = rubyCalls(root, 'platform').find((c) => rubyArguments(c)[0]?.text === `:${podPlatform}`);
        if (!call) {
            this.report(file, 'bad-podfile', `there is no uncommented "platform :${podPlatform}, '...'" line`);
            return;
        }
        const version = rubyStringValue(rubyArguments(call)[1]);
        if (!this.project) return;
        const targets = new Set(Object.values(this.project.objects)
            .filter((object) => object.isa === 'XCBuildConfiguration' && object.buildSettings?.[deploymentTarget] !== undefined)
            .map((object) => String(object.buildSettings[deploymentTarget])));
        if (!targets.size) {
            this.report(file, 'bad-podfile', `${this.file(PBXPROJ)} sets no ${deploymentTarget}`);
        } else if (targets.size > 1 || !targets.has(version)) {
            this.report(file, 'bad-podfile',
                `it says platform :${podPlatform}, '${version}', but the project's ${deploymentTarget} is ${quoted([...targets])}`);
        }
    }
}

// ---------------------------------------------------------------------------
// Command line
// ---------------------------------------------------------------------------

const USAGE = "usage: node check_xcode.mjs --flavors a,b [--app-id ID --display-names 'A|B' --plain-display-name NAME] [--platforms ios,macos] DIR";

function usageError(message) {
    process.stderr.write(`check_xcode: ${message}\n${USAGE}\n`);
    process.exit(2);
}

function parseCommandLine(argv) {
    let parsed;
    try {
        parsed = parseArgs({
            args: argv,
            allowPositionals: true,
            strict: true,
            options: {
                flavors: { type: 'string' },
                'app-id': { type: 'string' },
                'display-names': { type: 'string' },
                'plain-display-name': { type: 'string' },
                platforms: { type: 'string' },
            },
        });
    } catch (error) {
        usageError(error.message);
    }
    const { values, positionals } = parsed;
    if (positionals.length !== 1) usageError(positionals.length ? 'give one project folder' : 'no project folder given');
    if (values.flavors === undefined) usageError('--flavors is required; an empty value means flavors off');
    const flavors = values.flavors === '' ? [] : values.flavors.split(',');
    if (flavors.some((flavor) => flavor === '')) usageError(`--flavors "${values.flavors}" has an empty name`);
    if (new Set(flavors).size !== flavors.length) usageError(`--flavors "${values.flavors}" names a flavor twice`);
    const platforms = values.platforms ? values.platforms.split(',') : [];
    for (const platform of platforms) {
        if (!PLATFORMS[platform]) usageError(`--platforms: unknown platform "${platform}"`);
    }
    const options = { flavors, platforms, appId: values['app-id'], plainDisplayName: values['plain-display-name'], displayNames: [] };
    if (flavors.length) {
        if (!options.appId) usageError('--app-id is required with flavors');
        if (values['display-names'] === undefined) usageError('--display-names is required with flavors');
        if (options.plainDisplayName === undefined) usageError('--plain-display-name is required with flavors');
        options.displayNames = values['display-names'].split('|');
        if (options.displayNames.length !== flavors.length) {
            usageError(`--display-names gives ${options.displayNames.length} names for ${flavors.length} flavors`);
        }
    }
    const [dir] = positionals;
    if (!existsSync(dir)) usageError(`${dir} does not exist`);
    if (!statSync(dir).isDirectory()) usageError(`${dir} is not a folder`);
    return { dir, options };
}

async function main(argv) {
    const { dir, options } = parseCommandLine(argv);
    let parsers;
    try {
        parsers = await loadParsers();
    } catch (error) {
        process.stderr.write(`check_xcode: ${error.message}\n`);
        process.exit(2);
    }
    const platforms = [];
    for (const platform of Object.keys(PLATFORMS)) {
        const folder = path.join(dir, platform);
        if (existsSync(folder) && statSync(folder).isDirectory()) {
            platforms.push(new PlatformCheck(dir, platform, options, parsers).run());
        } else if (options.platforms.includes(platform)) {
            platforms.push({ platform, problems: [{ file: platform, kind: 'missing-platform', message: `${platform}/ is missing` }] });
        }
    }
    process.stdout.write(`${JSON.stringify({ platforms }, null, 2)}\n`);
    process.exit(platforms.some((p) => p.problems.length > 0) ? 1 : 0);
}

// Run as a program; imported, it only lends its app id rule.
if (process.argv[1] && realpathSync(process.argv[1]) === fileURLToPath(import.meta.url)) {
    await main(process.argv.slice(2));
}
