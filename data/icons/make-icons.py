#!/usr/bin/env python3
"""Writes the program's toolbar and menu pictures (24 x 24 SVG) into this folder.

The standard pictures stand in for the desktop's icon theme when it has none of the name
(document-new, document-open...); the program's own pictures combine a subject (a row, a
scenario, a company, a year...) with a badge for the action (add, edit, remove, hide, unhide).
Run it after changing a picture: python3 data/icons/make-icons.py
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
INK = '#2e3436'
PAPER = '#ffffff'


def svg(body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">'
            + body + '</svg>\n')


def page(x=4, y=2, w=14, h=19, fill=PAPER):
    # a sheet of paper with a folded corner
    return (f'<path d="M{x} {y}h{w-4}l4 4v{h-4}h-{w}z" fill="{fill}" stroke="{INK}" '
            f'stroke-width="1.2" stroke-linejoin="round"/>'
            f'<path d="M{x+w-4} {y}v4h4" fill="none" stroke="{INK}" stroke-width="1.2" '
            f'stroke-linejoin="round"/>')


def lines(x, y, w, n, gap=3, colour='#729fcf'):
    return ''.join(f'<path d="M{x} {y+i*gap}h{w}" stroke="{colour}" stroke-width="1.6"/>'
                   for i in range(n))


# ---- subjects, drawn to leave the lower right corner for a badge ----
SUBJECTS = {
    # a row of the sheet: a table with a highlighted row
    'item': '<rect x="2.5" y="3.5" width="16" height="14" rx="1" fill="#fff" stroke="#2e3436"/>'
            '<rect x="3" y="8" width="15" height="4" fill="#8ae234"/>'
            '<path d="M3 8h15M3 12h15M8 4v13" stroke="#2e3436" stroke-width="0.8"/>',
    # a view: stacked sheets
    'view': '<rect x="6.5" y="2.5" width="12" height="11" rx="1" fill="#d3d7cf" stroke="#2e3436"/>'
            '<rect x="4.5" y="4.5" width="12" height="11" rx="1" fill="#eeeeec" stroke="#2e3436"/>'
            '<rect x="2.5" y="6.5" width="12" height="11" rx="1" fill="#fff" stroke="#2e3436"/>'
            '<path d="M4.5 10h8M4.5 13h8" stroke="#3465a4" stroke-width="1.4"/>',
    # a scenario: one path that forks into two futures
    'scenario': '<path d="M2.5 11h5c3 0 4-5 7-5h3M7.5 11c3 0 4 5 7 5h3" fill="none" '
                'stroke="#4e9a06" stroke-width="2" stroke-linecap="round"/>'
                '<circle cx="3" cy="11" r="2" fill="#4e9a06"/>'
                '<path d="M16 3.5l3 2.5-3 2.5zM16 13.5l3 2.5-3 2.5z" fill="#4e9a06"/>',
    # a company: an office building
    'company': '<path d="M3.5 18.5v-13l6-3v16z" fill="#fcaf3e" stroke="#2e3436" '
               'stroke-linejoin="round"/>'
               '<rect x="9.5" y="7.5" width="8" height="11" fill="#fce94f" stroke="#2e3436"/>'
               '<path d="M5.5 8h2M5.5 11h2M5.5 14h2M11.5 10h1M14.5 10h1M11.5 13h1M14.5 13h1" '
               'stroke="#2e3436" stroke-width="1.2"/>'
               '<path d="M2 18.5h17" stroke="#2e3436" stroke-width="1.2"/>',
    # a year: a calendar page
    'year': '<rect x="2.5" y="4.5" width="16" height="14" rx="1.5" fill="#fff" stroke="#2e3436"/>'
            '<path d="M3 5h15v4H3z" fill="#ad7fa8"/>'
            '<path d="M6.5 2.5v4M14.5 2.5v4" stroke="#2e3436" stroke-width="1.4" '
            'stroke-linecap="round"/>'
            '<path d="M5 12h2M9.5 12h2M14 12h2M5 15.5h2M9.5 15.5h2" stroke="#5c3566" '
            'stroke-width="1.6"/>',
    # a graph: bars and a line on axes
    'graph': '<path d="M3.5 2.5v16h16" fill="none" stroke="#2e3436" stroke-width="1.2"/>'
             '<rect x="5.5" y="11" width="3" height="7" fill="#729fcf"/>'
             '<rect x="10" y="7" width="3" height="11" fill="#729fcf"/>'
             '<rect x="14.5" y="9" width="3" height="9" fill="#729fcf"/>'
             '<path d="M5 9l5-5 4 3 5-4" fill="none" stroke="#cc0000" stroke-width="1.5" '
             'stroke-linejoin="round"/>',
    # a note: a yellow sticky note with writing
    'note': '<path d="M2.5 3.5h15v9l-6 6h-9z" fill="#fce94f" stroke="#2e3436" '
            'stroke-linejoin="round"/>'
            '<path d="M11.5 18.5v-6h6" fill="#edd400" stroke="#2e3436" stroke-linejoin="round"/>'
            '<path d="M5 7h10M5 10h9M5 13h5" stroke="#8f5902" stroke-width="1.2"/>',
}

# ---- action badges in the lower right corner ----
def badge(colour, inner):
    return (f'<circle cx="17.5" cy="17.5" r="5.5" fill="{colour}" stroke="#fff" '
            f'stroke-width="1"/>' + inner)

BADGES = {
    'add': badge('#4e9a06', '<path d="M17.5 14.5v6M14.5 17.5h6" stroke="#fff" stroke-width="2"/>'),
    'remove': badge('#cc0000', '<path d="M14.5 17.5h6" stroke="#fff" stroke-width="2"/>'),
    'edit': ('<path d="M13 22l1-4 7-7 3 3-7 7z" fill="#f57900" stroke="#2e3436" '
             'stroke-width="0.8" stroke-linejoin="round"/>'
             '<path d="M13 22l1-4 3 3z" fill="#e9b96e" stroke="#2e3436" stroke-width="0.8" '
             'stroke-linejoin="round"/>'),
    'hide': badge('#75507b', '<path d="M14 17.5c2-2.5 5-2.5 7 0c-2 2.5-5 2.5-7 0z" fill="none" '
                  'stroke="#fff" stroke-width="1.1"/><path d="M14.5 21l6-7" stroke="#fff" '
                  'stroke-width="1.3"/>'),
    'unhide': badge('#3465a4', '<path d="M14 17.5c2-2.5 5-2.5 7 0c-2 2.5-5 2.5-7 0z" fill="none" '
                    'stroke="#fff" stroke-width="1.1"/><circle cx="17.5" cy="17.5" r="1.2" '
                    'fill="#fff"/>'),
    'merge': badge('#3465a4', '<path d="M14.5 15l3 3 3-3M17.5 18v3" fill="none" stroke="#fff" '
                   'stroke-width="1.4"/>'),
    'setup': ('<circle cx="17.5" cy="17.5" r="4" fill="#888a85" stroke="#2e3436"/>'
              '<path d="M17.5 12v2M17.5 21v2M12 17.5h2M21 17.5h2M13.6 13.6l1.4 1.4M20 20l1.4 1.4'
              'M13.6 21.4l1.4-1.4M20 15l1.4-1.4" stroke="#2e3436" stroke-width="1.6"/>'
              '<circle cx="17.5" cy="17.5" r="1.5" fill="#fff"/>'),
}

OWN = {}
for subject in ('item', 'view', 'scenario', 'company', 'year', 'graph', 'note'):
    for action in ('add', 'edit', 'remove', 'hide', 'unhide'):
        OWN[f'{action}-{subject}'] = SUBJECTS[subject] + BADGES[action]
OWN['merge-item'] = SUBJECTS['item'] + BADGES['merge']
OWN['graph-setup'] = SUBJECTS['graph'] + BADGES['setup']
OWN['tax-setup'] = ('<rect x="2.5" y="2.5" width="14" height="17" rx="1" fill="#fff" stroke="#2e3436"/>'
                    '<path d="M5 6h9M5 9h6" stroke="#888a85" stroke-width="1.2"/>'
                    '<circle cx="6.5" cy="12.5" r="1.5" fill="none" stroke="#c4a000" stroke-width="1.3"/>'
                    '<circle cx="11.5" cy="16.5" r="1.5" fill="none" stroke="#c4a000" stroke-width="1.3"/>'
                    '<path d="M12.5 11.5l-7 6" stroke="#c4a000" stroke-width="1.4"/>' + BADGES['setup'])
OWN['display-options'] = ('<rect x="2.5" y="3.5" width="19" height="17" rx="1.5" fill="#fff" stroke="#2e3436"/>'
                          '<path d="M5 8h14M5 12h14M5 16h14" stroke="#888a85" stroke-width="1.2"/>'
                          '<rect x="7" y="6" width="3" height="4" rx="1" fill="#3465a4"/>'
                          '<rect x="13" y="10" width="3" height="4" rx="1" fill="#3465a4"/>'
                          '<rect x="9" y="14" width="3" height="4" rx="1" fill="#3465a4"/>')
OWN['offset'] = (SUBJECTS['year'] +
                 '<path d="M11 20.5h11M19 17.5l3 3-3 3M14 17.5l-3 3 3 3" fill="none" stroke="#3465a4" '
                 'stroke-width="1.6" stroke-linejoin="round"/>')
# import: an arrow into a tray; export: a green workbook with an arrow out
OWN['import'] = ('<path d="M3.5 13.5v6h17v-6" fill="none" stroke="#2e3436" stroke-width="1.4" '
                 'stroke-linejoin="round"/><path d="M4 14h16v5H4z" fill="#d3d7cf"/>'
                 '<path d="M12 2.5v11M7.5 9l4.5 4.5 4.5-4.5" fill="none" stroke="#3465a4" '
                 'stroke-width="2.2" stroke-linejoin="round"/>')
OWN['export'] = ('<rect x="2.5" y="4.5" width="14" height="16" rx="1" fill="#fff" stroke="#1d6f42"/>'
                 '<path d="M3 9h13M3 13h13M3 17h13M8 5v15M12 5v15" stroke="#1d6f42" stroke-width="0.8"/>'
                 '<path d="M3 5h13v4H3z" fill="#1d6f42"/>'
                 '<path d="M13 12h8M18 8.5l3.5 3.5-3.5 3.5" fill="none" stroke="#f57900" '
                 'stroke-width="2.2" stroke-linejoin="round"/>')
OWN['open-sample'] = (page() + lines(7, 9, 8, 3) +
                      '<path d="M17.5 11.5l1.8 3.6 4 .6-2.9 2.8.7 4-3.6-1.9-3.6 1.9.7-4-2.9-2.8 4-.6z" '
                      'fill="#fce94f" stroke="#c4a000" stroke-linejoin="round"/>')

# ---- stand-ins for the desktop theme's pictures ----
THEME = {
    'document-new': page() + '<circle cx="17.5" cy="17.5" r="5.5" fill="#4e9a06" stroke="#fff"/>'
                    '<path d="M17.5 14.5v6M14.5 17.5h6" stroke="#fff" stroke-width="2"/>',
    'document-open': '<path d="M2.5 5.5h6l2 2h9v11h-17z" fill="#c4a000" stroke="#2e3436" '
                     'stroke-linejoin="round"/><path d="M2.5 18.5l3-8h17l-3 8z" fill="#fce94f" '
                     'stroke="#2e3436" stroke-linejoin="round"/>',
    'document-save': '<path d="M3.5 3.5h14l3 3v14h-17z" fill="#3465a4" stroke="#2e3436" '
                     'stroke-linejoin="round"/><rect x="6.5" y="3.5" width="9" height="6" fill="#eeeeec" '
                     'stroke="#2e3436"/><rect x="12" y="4.5" width="2" height="4" fill="#2e3436"/>'
                     '<rect x="6.5" y="13.5" width="11" height="7" fill="#fff" stroke="#2e3436"/>',
    'document-save-as': '<path d="M3.5 3.5h14l3 3v14h-17z" fill="#3465a4" stroke="#2e3436" '
                        'stroke-linejoin="round"/><rect x="6.5" y="3.5" width="9" height="6" '
                        'fill="#eeeeec" stroke="#2e3436"/>' + BADGES['edit'],
    'document-print': '<rect x="6.5" y="2.5" width="11" height="7" fill="#fff" stroke="#2e3436"/>'
                      '<rect x="2.5" y="8.5" width="19" height="9" rx="1.5" fill="#888a85" '
                      'stroke="#2e3436"/><rect x="6.5" y="14.5" width="11" height="7" fill="#fff" '
                      'stroke="#2e3436"/><path d="M8.5 17h7M8.5 19.5h5" stroke="#888a85"/>'
                      '<circle cx="18.5" cy="11.5" r="1" fill="#8ae234"/>',
    'document-print-preview': page(3, 2, 13, 19) + lines(6, 8, 7, 4, colour='#888a85') +
                              '<circle cx="15" cy="15" r="4.5" fill="#dbe7f3" fill-opacity="0.8" '
                              'stroke="#2e3436" stroke-width="1.6"/><path d="M18.2 18.2l4 4" '
                              'stroke="#2e3436" stroke-width="2.4" stroke-linecap="round"/>',
    'document-page-setup': page() + '<path d="M7 6h8v12H7z" fill="none" stroke="#3465a4" '
                           'stroke-dasharray="1.5 1"/>',
    'document-export': page() + lines(7, 8, 7, 3, colour='#cc0000') +
                       '<path d="M13 16h8M18 12.5l3.5 3.5-3.5 3.5" fill="none" stroke="#f57900" '
                       'stroke-width="2.2" stroke-linejoin="round"/>',
    'application-exit': '<path d="M10.5 3.5h-7v17h7" fill="none" stroke="#2e3436" stroke-width="1.4"/>'
                        '<path d="M8 12h13M17 8l4 4-4 4" fill="none" stroke="#cc0000" '
                        'stroke-width="2.2" stroke-linejoin="round"/>',
    'edit-undo': '<path d="M8 5.5l-5 4.5 5 4.5" fill="none" stroke="#3465a4" stroke-width="2.4" '
                 'stroke-linejoin="round"/><path d="M3.5 10h10a6 6 0 0 1 0 12h-4" fill="none" '
                 'stroke="#3465a4" stroke-width="2.4"/>',
    'edit-redo': '<path d="M16 5.5l5 4.5-5 4.5" fill="none" stroke="#3465a4" stroke-width="2.4" '
                 'stroke-linejoin="round"/><path d="M20.5 10h-10a6 6 0 0 0 0 12h4" fill="none" '
                 'stroke="#3465a4" stroke-width="2.4"/>',
    'edit-copy': page(2.5, 2, 12, 15) + page(9.5, 7, 12, 15) + lines(12.5, 13, 6, 3),
    'edit-paste': '<rect x="3.5" y="3.5" width="14" height="18" rx="1.5" fill="#c17d11" '
                  'stroke="#8f5902"/><rect x="7" y="2" width="7" height="4" rx="1" fill="#babdb6" '
                  'stroke="#2e3436"/>' + page(10, 9, 11, 13) + lines(12.5, 14.5, 5.5, 2),
    # Copy Sheet: the sheet's grid onto a page
    'copy-sheet': '<rect x="2.5" y="2.5" width="13" height="12" rx="1" fill="#fff" stroke="#2e3436"/>'
                  '<path d="M3 6.5h12M3 10.5h12M7 3v11M11 3v11" stroke="#2e3436" '
                  'stroke-width="0.8"/>' + page(10, 9, 11, 13) + lines(12.5, 14.5, 5.5, 2),
    'help-about': '<circle cx="12" cy="12" r="9.5" fill="#3465a4" stroke="#204a87"/>'
                  '<circle cx="12" cy="7" r="1.6" fill="#fff"/><path d="M12 10.5v7.5" '
                  'stroke="#fff" stroke-width="2.6" stroke-linecap="round"/>',
    'help-contents': '<path d="M2.5 4.5c3-1 6-1 9.5 1v15c-3.5-2-6.5-2-9.5-1z" fill="#fff" '
                     'stroke="#2e3436" stroke-linejoin="round"/><path d="M21.5 4.5c-3-1-6-1-9.5 1v15'
                     'c3.5-2 6.5-2 9.5-1z" fill="#fff" stroke="#2e3436" stroke-linejoin="round"/>'
                     '<path d="M4.5 8c2-.5 3.5-.3 5.5.6M4.5 11c2-.5 3.5-.3 5.5.6M14 8.6c2-.9 3.5-1.1 '
                     '5.5-.6M14 11.6c2-.9 3.5-1.1 5.5-.6" stroke="#3465a4" fill="none"/>',
    'help-contextual': '<path d="M4 2.5v15l3.5-3.5 2.5 6 2.2-1-2.5-5.8h5z" fill="#fff" '
                       'stroke="#2e3436" stroke-linejoin="round"/>'
                       '<circle cx="17.5" cy="7.5" r="5.5" fill="#3465a4"/>'
                       '<path d="M15.7 6.2a1.9 1.9 0 1 1 2.6 1.8c-.6.3-.8.7-.8 1.3" fill="none" '
                       'stroke="#fff" stroke-width="1.5" stroke-linecap="round"/>'
                       '<circle cx="17.5" cy="11" r=".9" fill="#fff"/>',
    'system-software-update': '<circle cx="12" cy="12" r="9.5" fill="#73d216" stroke="#4e9a06"/>'
                              '<path d="M12 5.5v10M7.5 11.5l4.5 4.5 4.5-4.5" fill="none" stroke="#fff" '
                              'stroke-width="2.4" stroke-linejoin="round"/>',
}

for name, body in {**OWN, **THEME}.items():
    with open(os.path.join(HERE, name + '.svg'), 'w') as f:
        f.write(svg(body))
print(len(OWN) + len(THEME), 'pictures')
