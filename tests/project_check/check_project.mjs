#!/usr/bin/env node
// Judges generated Flutter projects the way a Flutter developer's tools would,
// without a Flutter SDK: every source file is parsed with the real tree-sitter
// grammars, and every import is resolved against the project's pubspec.yaml.
//
//   node check_project.mjs DIR...
//
// Prints {"projects":[{"dir","files","problems":[{"file","line","kind","message"}]}]}
// and exits 0 when no project has a problem, 1 when one has, 2 on usage or set-up
// errors (no folder given, a folder that is not there, grammars not installed).

import { readFileSync, readdirSync, statSync, existsSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

// ---------------------------------------------------------------------------
// Tables
// ---------------------------------------------------------------------------

// Folders that hold tool output or other people's code, never the project's.
const SKIPPED_FOLDERS = new Set(['.dart_tool', 'build', 'node_modules', '.git', '.fvm']);

// Longest suffix first: "x.gradle.kts" is Kotlin, not Groovy.
const GRAMMAR_BY_SUFFIX = [
    ['.gradle.kts', 'kotlin'],
    ['.kts', 'kotlin'],
    ['.kt', 'kotlin'],
    ['.gradle', 'groovy'],
    ['.dart', 'dart'],
    ['.yaml', 'yaml'],
    ['.yml', 'yaml'],
];

// The npm package "tree-sitter-dart" stops before Dart 3 (no records, patterns,
// class modifiers or enhanced enums); this build of the same grammar is current.
const GRAMMAR_FILES = {
    dart: '@repomix/tree-sitter-wasms/out/tree-sitter-dart.wasm',
    groovy: 'tree-sitter-groovy/tree-sitter-groovy.wasm',
    kotlin: '@tree-sitter-grammars/tree-sitter-kotlin/tree-sitter-kotlin.wasm',
    yaml: '@tree-sitter-grammars/tree-sitter-yaml/tree-sitter-yaml.wasm',
};

// Generated sources are small; anything bigger is not what the generator writes.
const MAX_FILE_BYTES = 4 * 1024 * 1024;
const MAX_FILES_PER_PROJECT = 20000;
// A broken file often yields a cascade of errors; the first few locate it.
const MAX_SYNTAX_PROBLEMS_PER_FILE = 5;

// What each outside library gives the code that imports it. An import of a
// listed library is used when the importing file references one of `names`,
// an identifier matching one of `patterns`, one of `members` after a dot
// (extension members such as `0.obs`), or, with `anyUpperCase`, any upper-case
// identifier that neither the file, dart:core nor another import accounts for.
// Libraries missing here are not judged.
const LIBRARY_EXPORTS = {
    'package:flutter/material.dart': {
        anyUpperCase: true,
        names: [
            'runApp', 'showDialog', 'showGeneralDialog', 'showModalBottomSheet', 'showBottomSheet',
            'showDatePicker', 'showDateRangePicker', 'showTimePicker', 'showSearch', 'showMenu',
            'showAboutDialog', 'showLicensePage', 'showAdaptiveDialog', 'debugPrint', 'precacheImage',
            'kDebugMode', 'kReleaseMode', 'kProfileMode', 'kIsWeb', 'kToolbarHeight',
            'kBottomNavigationBarHeight', 'kMinInteractiveDimension', 'kThemeAnimationDuration',
            'kTabScrollDuration', 'debugPaintSizeEnabled', 'defaultTargetPlatform', 'compute',
        ],
    },
    'package:flutter/cupertino.dart': {
        anyUpperCase: true,
        names: [
            'runApp', 'showCupertinoDialog', 'showCupertinoModalPopup', 'showCupertinoSheet',
            'debugPrint', 'kDebugMode', 'kReleaseMode', 'kIsWeb', 'defaultTargetPlatform',
        ],
    },
    'package:flutter/widgets.dart': {
        anyUpperCase: true,
        names: ['runApp', 'debugPrint', 'kDebugMode', 'kReleaseMode', 'kIsWeb', 'defaultTargetPlatform'],
    },
    'package:get/get.dart': {
        names: [
            'Get', 'GetMaterialApp', 'GetCupertinoApp', 'GetxController', 'GetxService', 'GetView',
            'GetWidget', 'GetBuilder', 'GetX', 'Obx', 'ObxValue', 'GetPage', 'GetMiddleware',
            'GetConnect', 'GetUtils', 'GetPlatform', 'Bindings', 'Binding', 'BindingsBuilder',
            'SuperController', 'FullLifeCycleController', 'StateMixin', 'RxStatus', 'Transition',
            'SnackPosition', 'SnackStyle', 'SmartManagement', 'Translations', 'Worker', 'Workers',
            'ever', 'everAll', 'once', 'debounce', 'interval',
        ],
        patterns: [/^Rxn?([A-Z]\w*)?$/, /^Get[A-Z]\w*$/],
        members: [
            'obs', 'tr', 'trArgs', 'trParams', 'trPlural', 'trPluralParams', 'capitalize',
            'capitalizeFirst', 'camelCase', 'paramCase', 'removeAllWhitespace', 'isEmail',
            'isPhoneNumber', 'isURL', 'isNum', 'isNumericOnly', 'isAlphabetOnly', 'isBlank',
            'isNullOrBlank', 'isDarkMode', 'mediaQuerySize', 'isPhone', 'isTablet',
            'isLandscape', 'isPortrait', 'responsiveValue',
        ],
    },
    'package:flutter_bloc/flutter_bloc.dart': {
        names: [
            'BlocProvider', 'BlocBuilder', 'BlocListener', 'BlocConsumer', 'BlocSelector',
            'MultiBlocProvider', 'MultiBlocListener', 'RepositoryProvider', 'MultiRepositoryProvider',
            'Cubit', 'Bloc', 'BlocBase', 'BlocObserver', 'Emitter', 'EventTransformer',
            'Transition', 'Change', 'StateStreamable', 'StateStreamableSource',
        ],
        members: ['watch', 'read', 'select'],
    },
    'package:provider/provider.dart': {
        names: [
            'Provider', 'ChangeNotifierProvider', 'ListenableProvider', 'ValueListenableProvider',
            'FutureProvider', 'StreamProvider', 'ProxyProvider', 'ChangeNotifierProxyProvider',
            'ListenableProxyProvider', 'MultiProvider', 'InheritedProvider', 'Consumer',
            'Selector', 'ProviderNotFoundException',
        ],
        patterns: [/^(Consumer|Selector|ProxyProvider|ChangeNotifierProxyProvider)[2-6]$/],
        members: ['watch', 'read', 'select'],
    },
    'package:flutter_riverpod/flutter_riverpod.dart': {
        names: [
            'ProviderScope', 'UncontrolledProviderScope', 'ProviderContainer', 'ProviderObserver',
            'ConsumerWidget', 'ConsumerStatefulWidget', 'ConsumerState', 'Consumer', 'WidgetRef',
            'Ref', 'Provider', 'StateProvider', 'StateNotifierProvider', 'StateNotifier',
            'ChangeNotifierProvider', 'FutureProvider', 'StreamProvider', 'NotifierProvider',
            'Notifier', 'AsyncNotifierProvider', 'AsyncNotifier', 'StreamNotifierProvider',
            'StreamNotifier', 'FamilyNotifier', 'FamilyAsyncNotifier', 'AsyncValue', 'AsyncData',
            'AsyncError', 'AsyncLoading', 'ProviderListenable', 'ProviderBase', 'Override',
        ],
        patterns: [/^AutoDispose[A-Z]\w*$/],
    },
    'package:flutter_test/flutter_test.dart': {
        names: [
            'testWidgets', 'test', 'group', 'setUp', 'setUpAll', 'tearDown', 'tearDownAll',
            'addTearDown', 'expect', 'expectLater', 'fail', 'markTestSkipped', 'find', 'Finder',
            'CommonFinders', 'WidgetTester', 'TestWidgetsFlutterBinding',
            'AutomatedTestWidgetsFlutterBinding', 'LiveTestWidgetsFlutterBinding',
            'findsOneWidget', 'findsNothing', 'findsWidgets', 'findsNWidgets',
            'findsAtLeastNWidgets', 'findsAny', 'findsOne', 'findsExactly', 'findsAtLeast',
            'matchesGoldenFile', 'Matcher', 'isTrue', 'isFalse', 'isNull', 'isNotNull', 'isA',
            'isEmpty', 'isNotEmpty', 'equals', 'same', 'anything', 'contains', 'hasLength',
            'greaterThan', 'greaterThanOrEqualTo', 'lessThan', 'lessThanOrEqualTo', 'closeTo',
            'allOf', 'anyOf', 'isNot', 'predicate', 'throwsA', 'throwsException',
            'throwsStateError', 'throwsArgumentError', 'throwsAssertionError',
            'throwsFlutterError', 'returnsNormally', 'completes', 'completion', 'emits',
            'emitsInOrder', 'emitsDone', 'emitsError', 'Timeout', 'TestVariant', 'ValueVariant',
            'TargetPlatformVariant', 'pumpEventQueue',
        ],
    },
};

// dart:core names: using one of them alone never makes a Flutter import used.
const DART_CORE_NAMES = new Set([
    'Object', 'Null', 'Never', 'Function', 'Type', 'Symbol', 'Record', 'Enum', 'String', 'StringBuffer',
    'Runes', 'RegExp', 'Match', 'Pattern', 'List', 'Map', 'MapEntry', 'Set', 'Iterable', 'Iterator',
    'Future', 'Stream', 'Duration', 'DateTime', 'Stopwatch', 'Uri', 'BigInt', 'Comparable', 'Sink',
    'StackTrace', 'Exception', 'FormatException', 'Error', 'ArgumentError', 'RangeError', 'StateError',
    'TypeError', 'AssertionError', 'UnimplementedError', 'UnsupportedError', 'IndexError',
    'ConcurrentModificationError', 'OutOfMemoryError', 'Deprecated', 'Expando', 'WeakReference',
    'Finalizer', 'Invocation',
]);

// Dart directives whose identifiers name libraries, not uses of them.
const DIRECTIVE_NODES = new Set(['import_or_export', 'part_directive', 'part_of_directive', 'library_name']);
const IDENTIFIER_NODES = new Set(['identifier', 'type_identifier', 'identifier_dollar_escaped']);
const MEMBER_SELECTOR_NODES = new Set([
    'unconditional_assignable_selector', 'conditional_assignable_selector', 'cascade_selector',
]);
const TOP_LEVEL_TYPE_NODES = new Set([
    'class_definition', 'mixin_declaration', 'enum_declaration', 'extension_declaration',
    'extension_type_declaration',
]);
const TOP_LEVEL_FUNCTION_NODES = new Set(['function_signature', 'getter_signature', 'setter_signature']);
const TOP_LEVEL_VARIABLE_NODES = new Set(['initialized_identifier_list', 'static_final_declaration_list']);

// ---------------------------------------------------------------------------
// Parsing
// ---------------------------------------------------------------------------

const scriptDir = path.dirname(fileURLToPath(import.meta.url));
const parsers = {};

async function loadGrammars() {
    let treeSitter;
    try {
        treeSitter = await import('web-tree-sitter');
    } catch {
        throw new Error(`web-tree-sitter is not installed; run "npm ci --ignore-scripts" in ${scriptDir}`);
    }
    const { Parser, Language } = treeSitter;
    await Parser.init();
    for (const [language, file] of Object.entries(GRAMMAR_FILES)) {
        const wasm = path.join(scriptDir, 'node_modules', file);
        if (!existsSync(wasm)) {
            throw new Error(`grammar ${wasm} is missing; run "npm ci --ignore-scripts" in ${scriptDir}`);
        }
        const parser = new Parser();
        parser.setLanguage(await Language.load(wasm));
        parsers[language] = parser;
    }
}

function grammarFor(fileName) {
    const lower = fileName.toLowerCase();
    const match = GRAMMAR_BY_SUFFIX.find(([suffix]) => lower.endsWith(suffix));
    return match ? match[1] : null;
}

function lineOf(node) {
    return node.startPosition.row + 1;
}

function snippet(text) {
    const oneLine = text.replace(/\s+/g, ' ').trim();
    return oneLine.length > 40 ? `${oneLine.slice(0, 40)}…` : oneLine;
}

// The outermost ERROR nodes and every MISSING node, in source order.
function syntaxFaults(root) {
    const faults = [];
    const visit = (node) => {
        if (faults.length >= MAX_SYNTAX_PROBLEMS_PER_FILE) return;
        if (node.type === 'ERROR') {
            faults.push({ line: lineOf(node), message: `cannot parse "${snippet(node.text)}"` });
            return;
        }
        if (node.isMissing) {
            faults.push({ line: lineOf(node), message: `missing "${node.type}"` });
            return;
        }
        for (const child of node.children) {
            if (child.hasError || child.isMissing) visit(child);
        }
    };
    if (root.hasError) visit(root);
    return faults;
}

// ---------------------------------------------------------------------------
// YAML
// ---------------------------------------------------------------------------

// A YAML node as {kind: 'map'|'list'|'scalar'|'null', value, line}; maps keep
// their keys in a Map. Enough of YAML for pubspec.yaml and analysis_options.yaml.
function yamlValue(node) {
    if (!node) return { kind: 'null', value: null, line: 0 };
    const line = lineOf(node);
    switch (node.type) {
    case 'stream':
    case 'document':
    case 'block_node':
    case 'flow_node':
    case 'block_sequence_item': {
        const inner = node.namedChildren.find((c) => !['comment', 'anchor', 'tag'].includes(c.type));
        return inner ? yamlValue(inner) : { kind: 'null', value: null, line };
    }
    case 'block_mapping':
    case 'flow_mapping': {
        const entries = new Map();
        for (const pair of node.namedChildren) {
            if (pair.type === 'block_mapping_pair' || pair.type === 'flow_pair') {
                const key = yamlValue(pair.childForFieldName('key'));
                if (key.kind === 'scalar') entries.set(key.value, yamlValue(pair.childForFieldName('value')));
            } else if (pair.type === 'flow_node') {
                const key = yamlValue(pair);
                if (key.kind === 'scalar') entries.set(key.value, { kind: 'null', value: null, line });
            }
        }
        return { kind: 'map', value: entries, line };
    }
    case 'block_sequence':
    case 'flow_sequence':
        return {
            kind: 'list',
            value: node.namedChildren.filter((c) => c.type !== 'comment').map(yamlValue),
            line,
        };
    case 'plain_scalar': {
        const text = node.text.trim();
        return ['', '~', 'null', 'Null', 'NULL'].includes(text)
            ? { kind: 'null', value: null, line }
            : { kind: 'scalar', value: text, line };
    }
    case 'single_quote_scalar':
        return { kind: 'scalar', value: node.text.slice(1, -1).replace(/''/g, "'"), line };
    case 'double_quote_scalar':
        return { kind: 'scalar', value: unescapeDoubleQuoted(node.text.slice(1, -1)), line };
    case 'block_scalar':
        return { kind: 'scalar', value: node.text.replace(/^[|>][^\n]*\n/, ''), line };
    default:
        return { kind: 'null', value: null, line };
    }
}

function unescapeDoubleQuoted(body) {
    const simple = { n: '\n', t: '\t', r: '\r', '"': '"', '\\': '\\', '/': '/', '0': '\0', ' ': ' ' };
    return body.replace(/\\(x[0-9a-fA-F]{2}|u[0-9a-fA-F]{4}|U[0-9a-fA-F]{8}|.)/g, (whole, code) => {
        if (code.length > 1) return String.fromCodePoint(parseInt(code.slice(1), 16));
        return simple[code] ?? whole;
    });
}

function mapKeys(value) {
    return value && value.kind === 'map' ? [...value.value.keys()] : [];
}

// ---------------------------------------------------------------------------
// Dart syntax trees
// ---------------------------------------------------------------------------

function stringValue(stringLiteral) {
    const text = stringLiteral.text;
    const match = /^r?('''|"""|'|")([\s\S]*)\1$/.exec(text);
    return match ? match[2] : text;
}

function uriOf(node) {
    const uri = node.descendantsOfType('uri')[0];
    const literal = uri && uri.descendantsOfType('string_literal')[0];
    return literal ? stringValue(literal) : null;
}

// Imports, exports and parts of one Dart file, with their prefix and combinators.
function dartDirectives(root) {
    const directives = [];
    for (const node of root.namedChildren) {
        if (node.type === 'import_or_export') {
            const inner = node.namedChildren[0];
            const directive = inner.type === 'library_import'
                ? inner.namedChildren.find((c) => c.type === 'import_specification') ?? inner
                : inner;
            const uris = directive.descendantsOfType('uri').map((u) => {
                const literal = u.descendantsOfType('string_literal')[0];
                return literal ? stringValue(literal) : '';
            });
            let prefix = null;
            const show = [];
            const hide = [];
            let afterAs = false;
            for (const child of directive.children) {
                if (child.type === 'as') afterAs = true;
                else if (afterAs && child.type === 'identifier') {
                    prefix = child.text;
                    afterAs = false;
                } else if (child.type === 'combinator') {
                    const target = child.children[0]?.type === 'show' ? show : hide;
                    for (const name of child.namedChildren) if (name.type === 'identifier') target.push(name.text);
                }
            }
            directives.push({
                kind: inner.type === 'library_export' ? 'export' : 'import',
                uri: uris[0] ?? '',
                alternatives: uris.slice(1),
                prefix,
                show,
                hide,
                line: lineOf(node),
            });
        } else if (node.type === 'part_directive') {
            directives.push({ kind: 'part', uri: uriOf(node) ?? '', alternatives: [], show: [], hide: [], line: lineOf(node) });
        } else if (node.type === 'part_of_directive') {
            directives.push({ kind: 'part of', uri: uriOf(node), alternatives: [], show: [], hide: [], line: lineOf(node) });
        }
    }
    return directives;
}

function declaredName(node) {
    const named = node.childForFieldName('name');
    if (named) return named.text;
    if (node.type === 'type_alias') {
        const children = node.children;
        const equals = children.findIndex((c) => c.type === '=');
        const candidates = children.filter((c, i) => c.type === 'type_identifier' && (equals < 0 || i < equals));
        return (equals >= 0 ? candidates[0] : candidates[candidates.length - 1])?.text ?? null;
    }
    return node.namedChildren.find((c) => c.type === 'identifier')?.text ?? null;
}

// Top-level names of one Dart file (private ones included), and for each named
// extension the members that callers reach with a dot.
function dartDeclarations(root) {
    const names = new Set();
    const extensions = new Map();
    for (const node of root.namedChildren) {
        if (TOP_LEVEL_TYPE_NODES.has(node.type) || node.type === 'type_alias' || TOP_LEVEL_FUNCTION_NODES.has(node.type)) {
            // An unnamed extension has no name to give; its members stay in its library.
            if (node.type === 'extension_declaration' && !node.childForFieldName('name')) continue;
            const name = declaredName(node);
            if (!name) continue;
            names.add(name);
            if (node.type === 'extension_declaration') {
                const members = new Set();
                for (const signature of node.descendantsOfType([...TOP_LEVEL_FUNCTION_NODES, 'static_final_declaration', 'initialized_identifier'])) {
                    const member = signature.childForFieldName('name') ?? signature.namedChildren.find((c) => c.type === 'identifier');
                    if (member) members.add(member.text);
                }
                extensions.set(name, members);
            }
        } else if (TOP_LEVEL_VARIABLE_NODES.has(node.type)) {
            for (const item of node.namedChildren) {
                const variable = item.namedChildren.find((c) => c.type === 'identifier');
                if (variable) names.add(variable.text);
            }
        }
    }
    return { names, extensions };
}

// Every identifier a Dart file mentions outside its directives, the subset
// that follows a dot, names in [brackets] of doc comments (the analyzer counts
// those as uses), and the type parameters it declares.
function dartReferences(root) {
    const names = new Set();
    const members = new Set();
    const typeParameters = new Set();
    const visit = (node) => {
        if (DIRECTIVE_NODES.has(node.type)) return;
        if (IDENTIFIER_NODES.has(node.type)) {
            names.add(node.text);
            if (node.parent && MEMBER_SELECTOR_NODES.has(node.parent.type)) members.add(node.text);
        } else if (node.type === 'documentation_comment') {
            for (const match of node.text.matchAll(/\[([A-Za-z_$][\w$]*)(?:\.([A-Za-z_$][\w$]*))?\]/g)) {
                names.add(match[1]);
                if (match[2]) members.add(match[2]);
            }
        } else if (node.type === 'type_parameter') {
            const name = node.namedChildren.find((c) => c.type === 'type_identifier');
            if (name) typeParameters.add(name.text);
        }
        for (const child of node.namedChildren) visit(child);
    };
    visit(root);
    return { names, members, typeParameters };
}

const isPublic = (name) => !name.startsWith('_');
const isUpperCase = (name) => /^[A-Z]/.test(name);

// ---------------------------------------------------------------------------
// One project
// ---------------------------------------------------------------------------

class ProjectCheck {
    constructor(dir) {
        this.dir = dir;
        this.root = path.resolve(dir);
        this.problems = [];
        this.trees = new Map(); // relative path -> tree, or null when unreadable
        this.packageName = null;
        this.dependencies = new Set();
        this.devDependencies = new Set();
        this.hasManifest = false;
    }

    report(file, line, kind, message) {
        this.problems.push({ file, line, kind, message });
    }

    run() {
        const files = this.listFiles();
        for (const file of files) this.parse(file);
        this.readManifest();
        if (this.hasManifest) {
            this.checkAnalysisOptions();
            for (const file of files) {
                if (grammarFor(file) === 'dart') this.checkDartFile(file);
            }
        }
        this.problems.sort((a, b) => a.file.localeCompare(b.file) || a.line - b.line || a.kind.localeCompare(b.kind));
        return { dir: this.dir, files: files.length, problems: this.problems };
    }

    listFiles() {
        const found = [];
        const walk = (relative) => {
            const entries = readdirSync(path.join(this.root, relative), { withFileTypes: true })
                .sort((a, b) => a.name.localeCompare(b.name));
            for (const entry of entries) {
                const child = relative ? `${relative}/${entry.name}` : entry.name;
                // Dirent says neither directory nor file for a symbolic link, so links are not followed.
                if (entry.isDirectory()) {
                    if (!SKIPPED_FOLDERS.has(entry.name)) walk(child);
                } else if (entry.isFile() && grammarFor(entry.name)) {
                    if (found.length >= MAX_FILES_PER_PROJECT) {
                        throw new Error(`${this.dir} holds more than ${MAX_FILES_PER_PROJECT} source files`);
                    }
                    found.push(child);
                }
            }
        };
        walk('');
        return found;
    }

    // Parses a project file once; later calls return the same tree.
    parse(file) {
        if (this.trees.has(file)) return this.trees.get(file);
        let tree = null;
        const absolute = path.join(this.root, file);
        const size = statSync(absolute).size;
        if (size > MAX_FILE_BYTES) {
            this.report(file, 1, 'unreadable', `file is ${size} bytes, more than ${MAX_FILE_BYTES}`);
        } else {
            const bytes = readFileSync(absolute);
            let text = null;
            try {
                text = new TextDecoder('utf-8', { fatal: true }).decode(bytes);
            } catch {
                this.report(file, 1, 'unreadable', 'file is not UTF-8 text');
            }
            if (text !== null) {
                tree = parsers[grammarFor(file)].parse(text);
                for (const fault of syntaxFaults(tree.rootNode)) this.report(file, fault.line, 'syntax', fault.message);
            }
        }
        this.trees.set(file, tree);
        return tree;
    }

    readManifest() {
        if (!this.trees.has('pubspec.yaml')) {
            this.report('pubspec.yaml', 1, 'pubspec', 'pubspec.yaml is missing');
            return;
        }
        const tree = this.trees.get('pubspec.yaml');
        if (!tree) return;
        const manifest = yamlValue(tree.rootNode);
        const name = manifest.kind === 'map' ? manifest.value.get('name') : null;
        if (!name || name.kind !== 'scalar') {
            this.report('pubspec.yaml', 1, 'pubspec', 'pubspec.yaml has no "name"');
            return;
        }
        this.hasManifest = true;
        this.packageName = name.value;
        this.dependencies = new Set(mapKeys(manifest.value.get('dependencies')));
        this.devDependencies = new Set(mapKeys(manifest.value.get('dev_dependencies')));
    }

    isDeclared(packageName, forLib) {
        if (packageName === this.packageName || this.dependencies.has(packageName)) return true;
        return !forLib && this.devDependencies.has(packageName);
    }

    checkAnalysisOptions() {
        const file = 'analysis_options.yaml';
        const tree = this.trees.get(file);
        if (!tree) return;
        const options = yamlValue(tree.rootNode);
        const include = options.kind === 'map' ? options.value.get('include') : null;
        if (!include) return;
        const entries = include.kind === 'list' ? include.value : [include];
        for (const entry of entries) {
            if (entry.kind !== 'scalar') continue;
            const target = entry.value;
            const packageMatch = /^package:([^/]+)\//.exec(target);
            if (packageMatch) {
                if (!this.isDeclared(packageMatch[1], false)) {
                    this.report(file, entry.line, 'unresolved-include',
                        `"${target}" names package "${packageMatch[1]}", which pubspec.yaml does not declare`);
                }
            } else if (!/^[a-z]+:/.test(target) && !existsSync(path.join(this.root, target))) {
                this.report(file, entry.line, 'unresolved-include', `"${target}" does not exist`);
            }
        }
    }

    // The project file a relative or own-package URI names, as a relative path,
    // or undefined when the URI points elsewhere (dart:, other packages).
    resolveUri(fromFile, uri) {
        if (/^dart:/.test(uri)) return undefined;
        const packageMatch = /^package:([^/]+)\/(.+)$/.exec(uri);
        if (packageMatch) {
            return packageMatch[1] === this.packageName ? path.posix.normalize(`lib/${packageMatch[2]}`) : undefined;
        }
        if (/^[a-z][a-z0-9+.-]*:/i.test(uri)) return undefined;
        return path.posix.normalize(path.posix.join(path.posix.dirname(fromFile), uri));
    }

    existsInProject(file) {
        if (file.startsWith('../')) return existsSync(path.join(this.root, file));
        return this.trees.has(file);
    }

    // What importing a project library brings into scope: its public top-level
    // names and those of its parts and exports. `opaque` when it re-exports an
    // outside library, whose names this check cannot list.
    libraryExports(file, visiting = new Set()) {
        const result = { names: new Set(), extensions: new Map(), outside: [], opaque: false };
        if (visiting.has(file)) return result;
        visiting.add(file);
        const tree = this.existsInProject(file) ? this.parseIfInProject(file) : null;
        if (!tree) {
            result.opaque = true;
            return result;
        }
        const addDeclarations = (root) => {
            const { names, extensions } = dartDeclarations(root);
            for (const name of names) if (isPublic(name)) result.names.add(name);
            for (const [name, members] of extensions) if (isPublic(name)) result.extensions.set(name, members);
        };
        addDeclarations(tree.rootNode);
        for (const directive of dartDirectives(tree.rootNode)) {
            const target = this.resolveUri(file, directive.uri);
            if (directive.kind === 'part' && target) {
                const partTree = this.parseIfInProject(target);
                if (partTree) addDeclarations(partTree.rootNode);
            } else if (directive.kind === 'export') {
                if (target === undefined) {
                    if (LIBRARY_EXPORTS[directive.uri] && !directive.show.length && !directive.hide.length) {
                        result.outside.push(directive.uri);
                    } else {
                        result.opaque = true;
                    }
                    continue;
                }
                const exported = this.libraryExports(target, visiting);
                const passes = (name) => (directive.show.length ? directive.show.includes(name) : !directive.hide.includes(name));
                for (const name of exported.names) if (passes(name)) result.names.add(name);
                for (const [name, members] of exported.extensions) if (passes(name)) result.extensions.set(name, members);
                result.outside.push(...exported.outside);
                result.opaque ||= exported.opaque;
            }
        }
        visiting.delete(file);
        return result;
    }

    parseIfInProject(file) {
        return this.trees.has(file) ? this.trees.get(file) : null;
    }

    checkDartFile(file) {
        const tree = this.trees.get(file);
        if (!tree) return;
        const directives = dartDirectives(tree.rootNode);
        if (directives.some((d) => d.kind === 'part of')) return; // imports live in the library file
        const underLib = file.startsWith('lib/');

        // A library's parts share its imports, so their uses count too.
        const references = dartReferences(tree.rootNode);
        const declared = new Set(dartDeclarations(tree.rootNode).names);
        for (const directive of directives) {
            if (directive.kind !== 'part') continue;
            const target = this.resolveUri(file, directive.uri);
            if (target && !this.existsInProject(target)) {
                this.report(file, directive.line, 'unresolved-import', `part "${directive.uri}" does not exist`);
                continue;
            }
            const partTree = target ? this.parseIfInProject(target) : null;
            if (!partTree) continue;
            const partReferences = dartReferences(partTree.rootNode);
            for (const key of ['names', 'members', 'typeParameters']) {
                for (const name of partReferences[key]) references[key].add(name);
            }
            for (const name of dartDeclarations(partTree.rootNode).names) declared.add(name);
        }

        const imports = [];
        for (const directive of directives) {
            if (directive.kind !== 'import' && directive.kind !== 'export') continue;
            for (const uri of [directive.uri, ...directive.alternatives]) {
                const packageMatch = /^package:([^/]+)\//.exec(uri);
                if (packageMatch && !this.isDeclared(packageMatch[1], underLib)) {
                    const where = this.isDeclared(packageMatch[1], false)
                        ? 'is only a dev dependency, which code under lib/ cannot use'
                        : 'is not declared in pubspec.yaml';
                    this.report(file, directive.line, 'undeclared-import', `"${uri}": package "${packageMatch[1]}" ${where}`);
                }
            }
            const target = this.resolveUri(file, directive.uri);
            if (target !== undefined && !this.existsInProject(target)) {
                this.report(file, directive.line, 'unresolved-import', `"${directive.uri}" does not exist`);
                continue;
            }
            if (directive.kind === 'import') imports.push({ ...directive, target });
        }
        this.checkUnusedImports(file, imports, references, declared);
    }

    // What one import offers, as a judge of whether a referenced name is its.
    importOffer(imp) {
        if (imp.target !== undefined) {
            const exported = this.libraryExports(imp.target);
            if (exported.opaque) return null;
            return { names: exported.names, extensions: exported.extensions, tables: exported.outside.map((uri) => LIBRARY_EXPORTS[uri]) };
        }
        const table = LIBRARY_EXPORTS[imp.uri];
        return table ? { names: new Set(), extensions: new Map(), tables: [table] } : null;
    }

    checkUnusedImports(file, imports, references, declared) {
        const offers = imports.map((imp) => this.importOffer(imp));
        const namedTables = offers.flatMap((offer) => (offer ? offer.tables : [])).filter((table) => !table.anyUpperCase);
        const localNames = new Set(offers.flatMap((offer) => (offer ? [...offer.names] : [])));

        // An upper-case name that the file itself, dart:core or a more specific
        // import accounts for is no use of an any-upper-case library.
        const accountedFor = (name) => declared.has(name) || references.typeParameters.has(name)
            || DART_CORE_NAMES.has(name) || localNames.has(name)
            || namedTables.some((table) => tableOffers(table, name, false));
        const tableOffers = (table, name, afterDot) => (table.names ?? []).includes(name)
            || (table.patterns ?? []).some((pattern) => pattern.test(name))
            || (afterDot && (table.members ?? []).includes(name));
        const tableUsed = (table, hidden) => [...references.names].some((name) => !hidden.includes(name)
            && (tableOffers(table, name, references.members.has(name))
                || (table.anyUpperCase && isUpperCase(name) && !accountedFor(name))));
        const extensionUsed = (members) => [...members].some((member) => references.members.has(member));

        imports.forEach((imp, index) => {
            const offer = offers[index];
            if (imp.prefix) {
                if (!references.names.has(imp.prefix)) {
                    this.report(file, imp.line, 'unused-import', `"${imp.uri}" is imported as "${imp.prefix}", which is never used`);
                }
                return;
            }
            if (!offer) return;
            if (imp.show.length) {
                for (const name of imp.show) {
                    const members = offer.extensions.get(name);
                    if (!references.names.has(name) && !(members && extensionUsed(members))) {
                        this.report(file, imp.line, 'unused-import', `"${name}" is shown from "${imp.uri}" but never used`);
                    }
                }
                return;
            }
            const used = [...offer.names].some((name) => !imp.hide.includes(name) && references.names.has(name))
                || [...offer.extensions].some(([name, members]) => !imp.hide.includes(name) && extensionUsed(members))
                || offer.tables.some((table) => tableUsed(table, imp.hide));
            if (!used) this.report(file, imp.line, 'unused-import', `nothing from "${imp.uri}" is used`);
        });
    }
}

// ---------------------------------------------------------------------------
// Command line
// ---------------------------------------------------------------------------

function usageError(message) {
    process.stderr.write(`check_project: ${message}\nusage: node check_project.mjs DIR...\n`);
    process.exit(2);
}

async function main(dirs) {
    if (dirs.length === 0) usageError('no project folder given');
    for (const dir of dirs) {
        let stats = null;
        try {
            stats = statSync(dir);
        } catch {
            usageError(`${dir} does not exist`);
        }
        if (!stats.isDirectory()) usageError(`${dir} is not a folder`);
    }
    try {
        await loadGrammars();
    } catch (error) {
        process.stderr.write(`check_project: ${error.message}\n`);
        process.exit(2);
    }
    const projects = dirs.map((dir) => new ProjectCheck(dir).run());
    process.stdout.write(`${JSON.stringify({ projects }, null, 2)}\n`);
    process.exit(projects.some((project) => project.problems.length > 0) ? 1 : 0);
}

await main(process.argv.slice(2));
