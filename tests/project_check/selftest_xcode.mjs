// Runs check_xcode.mjs on Flutter 3.24 Xcode projects, as `flutter create`
// writes them and as the generator should leave them with flavors qa_eu and
// prod, and on faults cut into copies of the flavored one at run time.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { copyFileSync, cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { availableParallelism, tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { flavorAppId, flavorSegment } from './check_xcode.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const checker = path.join(here, 'check_xcode.mjs');
const fixture = (name) => path.join(here, 'fixtures', 'xcode', name);

const FLAVORED = [
    '--flavors', 'qa_eu,prod',
    '--app-id', 'com.acme.shopApp',
    '--display-names', 'Shop App QA EU|Shop App Prod',
    '--plain-display-name', 'Shop App',
];
const PLAIN = ['--flavors', ''];

function check(args, script = checker) {
    return new Promise((resolve) => {
        execFile(process.execPath, [script, ...args], { encoding: 'utf8', timeout: 60000 }, (error, stdout, stderr) => {
            const status = error ? error.code : 0;
            resolve({ status, stdout, stderr, report: status === 0 || status === 1 ? JSON.parse(stdout) : null });
        });
    });
}

const verdicts = (report) => report.platforms.flatMap((p) => p.problems.map(({ kind, file }) => `${kind} ${file}`));

async function withTemporaryFolder(body) {
    const dir = mkdtempSync(path.join(tmpdir(), 'xcode-check-'));
    try {
        await body(dir);
    } finally {
        rmSync(dir, { recursive: true, force: true });
    }
}

// A copy of a fixture, with helpers that fail loudly when an edit matches nothing,
// so a changed fixture cannot turn a case into one that tests nothing.
function withCopy(name, body) {
    return withTemporaryFolder((dir) => {
        cpSync(fixture(name), dir, { recursive: true });
        return body(new ProjectCopy(dir));
    });
}

class ProjectCopy {
    constructor(dir) {
        this.dir = dir;
    }

    edit(file, change) {
        const full = path.join(this.dir, file);
        const before = readFileSync(full, 'utf8');
        const after = change(before);
        assert.notEqual(after, before, `the edit of ${file} changed nothing`);
        writeFileSync(full, after);
    }

    replace(file, from, to) {
        this.edit(file, (text) => text.replace(from, to));
    }

    remove(file) {
        rmSync(path.join(this.dir, file), { recursive: true });
    }

    // Edits the object that a list (e.g. 'PBXNativeTarget "Runner"') names `configuration`.
    configuration(platform, owner, configuration, change) {
        this.edit(`${platform}/Runner.xcodeproj/project.pbxproj`, (text) => {
            const id = configurationId(text, owner, configuration);
            const [start, end] = objectSpan(text, id);
            return text.slice(0, start) + change(text.slice(start, end), id) + text.slice(end);
        });
    }

    list(platform, owner, change) {
        this.edit(`${platform}/Runner.xcodeproj/project.pbxproj`, (text) => {
            const [start, end] = objectSpan(text, listId(text, owner));
            return text.slice(0, start) + change(text.slice(start, end)) + text.slice(end);
        });
    }
}

function objectSpan(text, id) {
    const start = text.search(new RegExp(`^\\t\\t${id} .*= \\{$`, 'm'));
    assert.ok(start >= 0, `no object ${id}`);
    return [start, text.indexOf('\n\t\t};', start) + '\n\t\t};'.length];
}

function listId(text, owner) {
    const match = new RegExp(`^\\t\\t(\\w+) /\\* Build configuration list for ${owner} \\*/ = \\{$`, 'm').exec(text);
    assert.ok(match, `no list for ${owner}`);
    return match[1];
}

function configurationId(text, owner, configuration) {
    const [start, end] = objectSpan(text, listId(text, owner));
    const match = new RegExp(`\\t\\t\\t\\t(\\w+) /\\* ${configuration} \\*/,`).exec(text.slice(start, end));
    assert.ok(match, `${owner} has no ${configuration}`);
    return match[1];
}

const RUNNER = 'PBXNativeTarget "Runner"';
const TESTS = 'PBXNativeTarget "RunnerTests"';
const IOS_PBXPROJ = 'ios/Runner.xcodeproj/project.pbxproj';
const MACOS_PBXPROJ = 'macos/Runner.xcodeproj/project.pbxproj';
const IOS_SCHEMES = 'ios/Runner.xcodeproj/xcshareddata/xcschemes';
const MACOS_SCHEMES = 'macos/Runner.xcodeproj/xcshareddata/xcschemes';

test('a flavor keeps letters, digits and dashes, and the last flavor keeps the bare id', () => {
    for (const [flavor, segment] of [
        ['dev', 'dev'],
        ['qa_eu', 'qaEu'],
        ['a_b_c', 'aBC'],
        ['eu-west', 'eu-west'],
        ['beta.2', 'beta2'],
        ['v_2x', 'v2x'],
        ['q__a', 'qA'],
    ]) {
        assert.equal(flavorSegment(flavor), segment, flavor);
    }
    const flavors = ['dev', 'qa_eu', 'prod'];
    assert.deepEqual(flavors.map((f) => flavorAppId('com.acme.shopApp', flavors, f)),
        ['com.acme.shopApp.dev', 'com.acme.shopApp.qaEu', 'com.acme.shopApp']);
});

test('the flavored and the plain project pass', async () => {
    for (const [args, name] of [[FLAVORED, 'flavored'], [PLAIN, 'plain']]) {
        const run = await check([...args, '--platforms', 'ios,macos', fixture(name)]);
        assert.equal(run.status, 0, run.stdout + run.stderr);
        assert.deepEqual(run.report.platforms.map((p) => p.platform), ['ios', 'macos']);
        assert.deepEqual(verdicts(run.report), []);
    }
});

// Each fault is cut into a copy of the flavored project; the checker must name
// exactly these problems and no others.
const FAULTS = [
    {
        name: 'a flavor configuration missing from one list',
        cut: (p) => p.list('ios', TESTS, (list) => list.replace(/\n\t\t\t\t\w+ \/\* Release-qa_eu \*\/,/, '')),
        verdicts: [`missing-configuration ${IOS_PBXPROJ}`],
    },
    {
        name: "the Flutter Assemble list with prod's configurations before qa_eu's",
        cut: (p) => p.list('macos', 'PBXAggregateTarget "Flutter Assemble"', (list) => list.replace(
            /((?:\n\t\t\t\t\w+ \/\* \w+-qa_eu \*\/,)+)((?:\n\t\t\t\t\w+ \/\* \w+-prod \*\/,)+)/, '$2$1')),
        verdicts: [`missing-configuration ${MACOS_PBXPROJ}`],
    },
    {
        name: 'a configuration listed twice',
        cut: (p) => p.list('ios', RUNNER, (list) => list.replace(/(\n\t\t\t\t\w+ \/\* Debug-prod \*\/,)/, '$1$1')),
        verdicts: [`unexpected-configuration ${IOS_PBXPROJ}`],
    },
    {
        name: 'an object defined twice, which the parser silently merges',
        cut: (p) => p.configuration('ios', RUNNER, 'Debug-qa_eu', (object) => `${object}\n${object}`),
        verdicts: [`duplicate-id ${IOS_PBXPROJ}`],
    },
    {
        name: 'a new id in lower case',
        cut: (p) => p.edit(IOS_PBXPROJ, (text) => {
            const id = configurationId(text, RUNNER, 'Debug-prod');
            return text.replaceAll(id, id.toLowerCase());
        }),
        verdicts: [`bad-id ${IOS_PBXPROJ}`],
    },
    {
        name: 'a copy based on an object the file does not have',
        cut: (p) => p.configuration('ios', RUNNER, 'Release-prod', (object) => object.replace(
            /baseConfigurationReference = \w+/, 'baseConfigurationReference = 0123456789ABCDEF01234567')),
        verdicts: [`unresolved-base-configuration ${IOS_PBXPROJ}`, `changed-settings ${IOS_PBXPROJ}`],
    },
    {
        name: 'a copy with a setting its original does not have',
        cut: (p) => p.configuration('macos', RUNNER, 'Profile-qa_eu', (object) => object.replace(
            'ENABLE_BITCODE', 'CODE_SIGN_IDENTITY = "-";\n\t\t\t\tENABLE_BITCODE').replace(
            'CODE_SIGN_STYLE = Automatic;', 'CODE_SIGN_STYLE = Automatic;\n\t\t\t\tDEAD_CODE_STRIPPING = NO;')),
        verdicts: [`changed-settings ${MACOS_PBXPROJ}`],
    },
    {
        // The display name is the Runner target's to set; on RunnerTests it is a change.
        name: 'a RunnerTests copy with a display name',
        cut: (p) => p.configuration('ios', TESTS, 'Debug-prod', (object) => object.replace(
            'BUNDLE_LOADER', 'APP_DISPLAY_NAME = "Shop App Prod";\n\t\t\t\tBUNDLE_LOADER')),
        verdicts: [`changed-settings ${IOS_PBXPROJ}`],
    },
    {
        name: 'the last flavor with a suffixed bundle id',
        cut: (p) => p.configuration('ios', RUNNER, 'Release-prod', (object) => object.replace(
            'PRODUCT_BUNDLE_IDENTIFIER = com.acme.shopApp;', 'PRODUCT_BUNDLE_IDENTIFIER = com.acme.shopApp.prod;')),
        verdicts: [`bad-bundle-id ${IOS_PBXPROJ}`],
    },
    {
        name: 'a RunnerTests bundle id without the flavor',
        cut: (p) => p.configuration('macos', TESTS, 'Debug-qa_eu', (object) => object.replace(
            'com.acme.shopApp.qaEu.RunnerTests', 'com.acme.shopApp.RunnerTests')),
        verdicts: [`bad-bundle-id ${MACOS_PBXPROJ}`],
    },
    {
        name: "macOS's plain bundle id, which comes from AppInfo.xcconfig",
        cut: (p) => p.replace('macos/Runner/Configs/AppInfo.xcconfig',
            'PRODUCT_BUNDLE_IDENTIFIER = com.acme.shopApp', 'PRODUCT_BUNDLE_IDENTIFIER = com.acme.shop'),
        verdicts: ['bad-bundle-id macos/Runner/Configs/AppInfo.xcconfig'],
    },
    {
        name: "one flavor's display name on the other",
        cut: (p) => p.configuration('ios', RUNNER, 'Debug-qa_eu', (object) => object.replace(
            'APP_DISPLAY_NAME = "Shop App QA EU"', 'APP_DISPLAY_NAME = "Shop App Prod"')),
        verdicts: [`bad-display-name ${IOS_PBXPROJ}`],
    },
    {
        name: 'a plain configuration without a display name',
        cut: (p) => p.configuration('macos', RUNNER, 'Release', (object) => object.replace(
            /\n\t\t\t\tAPP_DISPLAY_NAME = "\$\(PRODUCT_NAME\)";/, '')),
        verdicts: [`bad-display-name ${MACOS_PBXPROJ}`],
    },
    {
        name: 'an Info.plist that spells out the display name',
        cut: (p) => p.replace('macos/Runner/Info.plist', '$(APP_DISPLAY_NAME)', 'Shop App'),
        verdicts: ['bad-display-name macos/Runner/Info.plist'],
    },
    {
        name: 'a scheme that launches with Release',
        cut: (p) => p.replace(`${IOS_SCHEMES}/qa_eu.xcscheme`,
            /(<LaunchAction\s+buildConfiguration = ")Debug-qa_eu"/, '$1Release"'),
        verdicts: [`bad-scheme ${IOS_SCHEMES}/qa_eu.xcscheme`],
    },
    {
        name: 'a scheme that archives a configuration the project lacks',
        cut: (p) => p.replace(`${MACOS_SCHEMES}/prod.xcscheme`, '"Release-prod"', '"Release-production"'),
        verdicts: [`bad-scheme ${MACOS_SCHEMES}/prod.xcscheme`],
    },
    {
        name: 'a scheme naming Runner by another id',
        cut: (p) => p.replace(`${MACOS_SCHEMES}/prod.xcscheme`,
            'BlueprintIdentifier = "33CC10EC2044A3C60003C045"', 'BlueprintIdentifier = "33CC111A2044C6BA0003C045"'),
        verdicts: [`bad-scheme ${MACOS_SCHEMES}/prod.xcscheme`],
    },
    {
        name: "a flavor's scheme left out",
        cut: (p) => p.remove(`${IOS_SCHEMES}/prod.xcscheme`),
        verdicts: [`bad-scheme ${IOS_SCHEMES}/prod.xcscheme`],
    },
    {
        name: 'Runner.xcscheme profiling a flavor',
        cut: (p) => p.replace(`${IOS_SCHEMES}/Runner.xcscheme`, 'buildConfiguration = "Profile"', 'buildConfiguration = "Profile-prod"'),
        verdicts: [`bad-scheme ${IOS_SCHEMES}/Runner.xcscheme`],
    },
    {
        name: 'a Podfile without the mapping of one configuration',
        cut: (p) => p.replace('ios/Podfile', "  'Profile-prod' => :release,\n", ''),
        verdicts: ['bad-podfile ios/Podfile'],
    },
    {
        name: 'a Podfile that builds a Profile configuration as debug',
        cut: (p) => p.replace('macos/Podfile', "'Profile-qa_eu' => :release", "'Profile-qa_eu' => :debug"),
        verdicts: ['bad-podfile macos/Podfile'],
    },
    {
        name: "a Podfile whose platform line is still Flutter's comment",
        cut: (p) => p.replace('ios/Podfile', "\nplatform :ios, '12.0'", "\n# platform :ios, '12.0'"),
        verdicts: ['bad-podfile ios/Podfile'],
    },
    {
        name: 'a Podfile platform other than the deployment target',
        cut: (p) => p.replace('macos/Podfile', "platform :osx, '10.14'", "platform :osx, '10.13'"),
        verdicts: ['bad-podfile macos/Podfile'],
    },
    {
        name: 'a missing Podfile',
        cut: (p) => p.remove('macos/Podfile'),
        verdicts: ['bad-podfile macos/Podfile'],
    },
    {
        name: 'an unparsable project.pbxproj',
        cut: (p) => p.edit(IOS_PBXPROJ, (text) => text.slice(0, text.indexOf('/* Begin XCBuildConfiguration section */'))),
        verdicts: [`parse-error ${IOS_PBXPROJ}`],
    },
    {
        name: 'an unparsable scheme',
        cut: (p) => p.replace(`${MACOS_SCHEMES}/qa_eu.xcscheme`, '</Scheme>', '</Schema>'),
        verdicts: [`parse-error ${MACOS_SCHEMES}/qa_eu.xcscheme`],
    },
    {
        // The plist package alone reads past this; the strict XML parse must not.
        name: 'an Info.plist with text after it',
        cut: (p) => p.replace('ios/Runner/Info.plist', '</plist>', '</plist>\nShop App'),
        verdicts: ['parse-error ios/Runner/Info.plist'],
    },
    {
        name: 'an unparsable Podfile',
        cut: (p) => p.replace('ios/Podfile', "  'Release-prod' => :release,\n}", "  'Release-prod' => :release,\n"),
        verdicts: ['parse-error ios/Podfile'],
    },
];

test('each fault in a flavored project is named, in its file', { concurrency: availableParallelism() }, async (t) => {
    await Promise.all(FAULTS.map((fault) => t.test(fault.name, () => withCopy('flavored', async (project) => {
        fault.cut(project);
        const run = await check([...FLAVORED, project.dir]);
        assert.equal(run.status, 1, run.stdout + run.stderr);
        assert.deepEqual(verdicts(run.report), fault.verdicts, run.stdout);
    }))));
});

test('with flavors off, everything flavored is reported', async (t) => {
    await t.test('the flavored project', async () => {
        const run = await check([...PLAIN, fixture('flavored')]);
        assert.equal(run.status, 1, run.stderr);
        const lists = (pbxproj, count) => Array(count).fill(`unexpected-configuration ${pbxproj}`);
        assert.deepEqual(verdicts(run.report), [
            ...lists(IOS_PBXPROJ, 3), // project, Runner, RunnerTests
            `bad-scheme ${IOS_SCHEMES}/prod.xcscheme`,
            `bad-scheme ${IOS_SCHEMES}/qa_eu.xcscheme`,
            'bad-podfile ios/Podfile',
            ...lists(MACOS_PBXPROJ, 4), // and Flutter Assemble
            `bad-scheme ${MACOS_SCHEMES}/prod.xcscheme`,
            `bad-scheme ${MACOS_SCHEMES}/qa_eu.xcscheme`,
            'bad-podfile macos/Podfile',
        ]);
    });
    await t.test('one flavored mapping in the Podfile', () => withCopy('plain', async (project) => {
        project.replace('macos/Podfile', "  'Release' => :release,\n", "  'Release' => :release,\n  'Debug-dev' => :debug,\n");
        const run = await check([...PLAIN, project.dir]);
        assert.equal(run.status, 1, run.stderr);
        assert.deepEqual(verdicts(run.report), ['bad-podfile macos/Podfile']);
    }));
});

test('a platform folder is checked when present and required by --platforms', () => withCopy('flavored', async (project) => {
    project.remove('macos');
    const optional = await check([...FLAVORED, project.dir]);
    assert.equal(optional.status, 0, optional.stdout);
    assert.deepEqual(optional.report.platforms.map((p) => p.platform), ['ios']);

    const required = await check([...FLAVORED, '--platforms', 'ios,macos', project.dir]);
    assert.equal(required.status, 1);
    assert.deepEqual(verdicts(required.report), ['missing-platform macos']);
}));

test('usage and set-up errors exit with 2 and print no report', async () => {
    const good = fixture('flavored');
    for (const [args, message] of [
        [[], /no project folder given/],
        [['--flavors', 'dev'], /no project folder given/],
        [[good], /--flavors is required/],
        [['--flavors', 'dev,,prod', good], /empty name/],
        [['--flavors', 'dev,dev', good], /twice/],
        [['--flavors', 'dev', '--display-names', 'Dev', '--plain-display-name', 'App', good], /--app-id is required/],
        [['--flavors', 'dev,prod', '--app-id', 'a.b', '--display-names', 'Dev', '--plain-display-name', 'App', good], /gives 1 names for 2 flavors/],
        [[...PLAIN, '--platforms', 'ios,android', good], /unknown platform "android"/],
        [[...PLAIN, '--verbose', good], /Unknown option '--verbose'/],
        [[...PLAIN, path.join(here, 'fixtures', 'xcode', 'no_such_project')], /does not exist/],
    ]) {
        const run = await check(args);
        assert.equal(run.status, 2, `${args.join(' ')}: ${run.stdout}`);
        assert.match(run.stderr, message);
        assert.match(run.stderr, /usage: node check_xcode\.mjs/);
        assert.equal(run.stdout, '');
    }

    await withTemporaryFolder(async (dir) => {
        // A copy away from node_modules cannot find its parsers.
        const copy = path.join(dir, 'check_xcode.mjs');
        copyFileSync(checker, copy);
        const run = await check([...PLAIN, good], copy);
        assert.equal(run.status, 2);
        assert.match(run.stderr, /npm ci/);
        assert.equal(run.stdout, '');
    });
});
