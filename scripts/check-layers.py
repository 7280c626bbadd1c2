#!/usr/bin/env python3
"""Checks that no file of the program includes a file of a layer above its own.

A file's layer is the target its folder's CMakeLists.txt builds it into; the layers below a
target are the targets it links, directly or through others. A file may include a file of its
own target or of a target below; every other include is reported with the target it reaches.
Run from the source folder, or name it: python3 scripts/check-layers.py [folder]
"""
import os
import re
import sys

FOLDERS = ['platform', 'core', 'model', 'ui', 'database', 'objects', 'tables', 'fields',
           'generation', 'settings', 'reports', 'app']
PREFIXES = tuple(folder + '/' for folder in FOLDERS)
KEYWORDS = ('PUBLIC', 'PRIVATE', 'INTERFACE')

# The theme preview's browser is a library the program loads and never links: its loader and the
# main window include the interface it is loaded through.
ALLOWED = {
    ('varnisto_platform_webpreview_loader', 'platform/WebPreview.h'),
    ('varnisto_mainform', 'platform/ThemePreviewBrowser.h'),
}


def calls(text, command):
    """The argument lists of every call of that CMake command."""
    for match in re.finditer(r'\b' + command + r'\(([^()]*(?:\([^()]*\)[^()]*)*)\)', text):
        yield match.group(1).split()


def source_path(folder, name):
    name = name.replace('${PROJECT_SOURCE_DIR}/', '').replace('${CMAKE_CURRENT_SOURCE_DIR}/', '')
    if name.startswith(PREFIXES):
        return os.path.normpath(name)
    return os.path.normpath(os.path.join(folder, name))


def section(arguments, word, following):
    """The words after `word` up to the next of `following`."""
    if word not in arguments:
        return []
    rest = arguments[arguments.index(word) + 1:]
    ends = [rest.index(end) for end in following if end in rest]
    return rest[:min(ends)] if ends else rest


def read_targets():
    sources = {}  # target -> the files it builds
    links = {}    # target -> the targets it links
    for folder in FOLDERS:
        for root, _, files in os.walk(folder):
            if 'CMakeLists.txt' not in files:
                continue
            text = re.sub(r'#[^\n]*', '', open(os.path.join(root, 'CMakeLists.txt')).read())

            def add(target, names, links_too=()):
                sources.setdefault(target, set()).update(source_path(root, n) for n in names)
                links.setdefault(target, set()).update(links_too)

            for command in ('varnisto_add_library', 'varnisto_add_loaded_library'):
                for args in calls(text, command):
                    add(args[0], section(args, 'SOURCES', ['DEPENDS']),
                        section(args, 'DEPENDS', ['SOURCES']))
            for args in calls(text, 'varnisto_add_mainform_sources'):
                add('varnisto_mainform', args)
            for args in calls(text, 'target_sources'):
                add(args[0], [a for a in args[1:] if a not in KEYWORDS])
            for args in calls(text, 'add_executable'):
                add(args[0], args[1:])
            for args in calls(text, 'target_link_libraries'):
                add(args[0], [], [a for a in args[1:] if a not in KEYWORDS])
    return sources, links


def closure(target, links):
    seen, queue = set(), [target]
    while queue:
        current = queue.pop()
        if current not in seen:
            seen.add(current)
            queue.extend(links.get(current, ()))
    return seen


def owners_of(sources):
    owners = {}
    for target, files in sources.items():
        for path in files:
            owners.setdefault(path, set()).add(target)
    # A header its folder does not list belongs where its source file is built.
    for folder in FOLDERS:
        for root, _, files in os.walk(folder):
            for name in files:
                path = os.path.normpath(os.path.join(root, name))
                if path.endswith('.h') and path not in owners and path[:-2] + '.cpp' in owners:
                    owners[path] = owners[path[:-2] + '.cpp']
    return owners


def main():
    if len(sys.argv) > 1:
        os.chdir(sys.argv[1])
    sources, links = read_targets()
    owners = owners_of(sources)
    faults = 0
    for target in sorted(sources):
        below = closure(target, links)
        for path in sorted(sources[target]):
            if not path.endswith(('.h', '.cpp')) or not os.path.exists(path):
                continue
            for number, line in enumerate(open(path, errors='replace'), 1):
                match = re.match(r'\s*#\s*include\s+"([^"]+)"', line)
                if not match or not match.group(1).startswith(PREFIXES):
                    continue
                included = os.path.normpath(match.group(1))
                theirs = owners.get(included)
                if theirs is None:
                    print(f'{path}:{number}: {included} belongs to no target')
                elif not theirs & below and (target, included) not in ALLOWED:
                    print(f'{path}:{number}: {target} includes {included} of '
                          f'{", ".join(sorted(theirs))}, which it does not build on')
                else:
                    continue
                faults += 1
    print(f'{faults} includes reach above their layer' if faults
          else 'every include stays in its layer or below')
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
