<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/**
 * The application's menu (meta/app.php key "menu"): a tree of items, each
 * ['id', 'text', 'url', 'object', 'icon', 'group', 'navbar', 'anonymous', 'children'], already
 * nested and ordered by the generator ("object" names the object whose page the item links to,
 * '' for groups and custom URLs). It draws the sidebar's AdminLTE nav-sidebar tree and the top
 * bar's items; everything printed goes through the escaping helpers.
 */
final class Menu
{
    /** @var array<int, array> */
    private array $items;
    private ?string $activeUrl;
    /** @var array<int, true> the ids of the active item and its parents */
    private array $active = [];

    /**
     * @param array $items the tree
     * @param bool $visitor the visitor is not logged in under a security mode: only the items
     *                      allowed for the anonymous user (and their allowed children) are shown
     */
    public function __construct(array $items, ?string $activeUrl, bool $visitor = false)
    {
        $this->items = $visitor ? self::anonymousOnly($items) : $items;
        $this->activeUrl = $activeUrl;
        if ($activeUrl !== null && $activeUrl !== '') {
            $this->markActive($this->items, []);
        }
    }

    /**
     * The menu as $user sees it: without security every item; for a visitor the items allowed
     * for the anonymous user; for a signed-in user the items it may open (rightsOnly()).
     * $pageApp, the loaded page, reads dynamic levels (this request's by default).
     */
    public static function forUser(array $app, ?array $user, ?string $activeUrl, ?App $pageApp = null): self
    {
        $items = (array)($app['menu'] ?? []);
        if (!self::hidesFromVisitors($app)) {
            return new self($items, $activeUrl);
        }
        if ($user === null) {
            return new self($items, $activeUrl, true);
        }
        return new self(self::rightsOnly($items, $app, $user, $pageApp), $activeUrl);
    }

    /**
     * The items a signed-in user may open: an item whose object it cannot List is dropped (its
     * children stay, under it without its link), and so is a group or parent that had children,
     * has none left and no page of its own. Custom URLs stay. The masks come from Security over
     * meta/app.php "security" "menuRights" (each menu object's "anonymous" and "permissions").
     */
    public static function rightsOnly(array $items, array $app, array $user, ?App $pageApp = null): array
    {
        $rights = (array)($app['security']['menuRights'] ?? []);
        $mayList = static function (string $object) use ($app, $rights, $user, $pageApp): bool {
            $security = ['name' => $object] + (array)($rights[$object] ?? []);
            return (Security::objectMask($app, $security, $user, $pageApp) & Security::LIST) === Security::LIST;
        };
        return self::pruned($items, $mayList);
    }

    private static function pruned(array $items, callable $mayList): array
    {
        $kept = [];
        foreach ($items as $item) {
            $children = (array)($item['children'] ?? []);
            $shown = self::pruned($children, $mayList);
            $object = (string)($item['object'] ?? '');
            $denied = $object !== '' && !$mayList($object);
            if ($denied) {
                $item['url'] = '';
            }
            $ownPage = empty($item['group']) && (string)($item['url'] ?? '') !== '';
            if (($denied || $children !== []) && $shown === [] && !$ownPage) {
                continue;
            }
            $item['children'] = $shown;
            $kept[] = $item;
        }
        return $kept;
    }

    /** Whether the menu of this application hides items from visitors who are not logged in. */
    public static function hidesFromVisitors(array $app): bool
    {
        $mode = (string)($app['security']['mode'] ?? 'None');
        return $mode !== '' && \strcasecmp($mode, 'None') !== 0;
    }

    public static function anonymousOnly(array $items): array
    {
        $kept = [];
        foreach ($items as $item) {
            if (empty($item['anonymous'])) {
                continue;
            }
            $item['children'] = self::anonymousOnly((array)($item['children'] ?? []));
            $kept[] = $item;
        }
        return $kept;
    }

    /** The items as the menu shows them (after the visitor rule). */
    public function items(): array
    {
        return $this->items;
    }

    /** The ids of the current page's item and of its parents. */
    public function activeIds(): array
    {
        return \array_keys($this->active);
    }

    public function isActive(array $item): bool
    {
        return isset($this->active[(int)($item['id'] ?? 0)]);
    }

    /** The item's text in the active language (phrase "MenuText.<id>"), else its own text. */
    public static function text(array $item): string
    {
        $key = 'MenuText.' . (int)($item['id'] ?? 0);
        $text = \class_exists(Language::class, true) ? Language::current()->phrase($key) : $key;
        return $text !== $key && $text !== '' ? $text : (string)($item['text'] ?? '');
    }

    /** The sidebar: the items that are not top-bar items, as the AdminLTE treeview's items. */
    public function sidebar(): SafeHtml
    {
        return new SafeHtml($this->sidebarItems(\array_filter($this->items,
            static fn (array $item): bool => empty($item['navbar']))));
    }

    // The markup is written as text with every value escaped (Html::e), not put together from
    // Html::tag's pieces: a menu links to every object of the application and is drawn on
    // every page.

    /** The top bar: the top-level navbar items; one with children is a Bootstrap dropdown. */
    public function navbar(): SafeHtml
    {
        $html = '';
        foreach ($this->items as $item) {
            if (empty($item['navbar'])) {
                continue;
            }
            $children = (array)($item['children'] ?? []);
            $active = $this->isActive($item) ? ' active' : '';
            if ($children === []) {
                $href = self::href($item);
                $html .= '<li class="nav-item"><a class="nav-link' . $active . '"' .
                    ($href !== null ? ' href="' . Html::e($href) . '"' : '') . '>' . $this->label($item) . '</a></li>';
                continue;
            }
            $html .= '<li class="nav-item dropdown">' . $this->dropdown('nav-link', $active, $item, $children) .
                '</li>';
        }
        return new SafeHtml($html);
    }

    /** An item's toggle and the dropdown of its children that it opens. */
    private function dropdown(string $linkClass, string $active, array $item, array $children): string
    {
        return '<a class="' . $linkClass . ' dropdown-toggle' . $active . '" href="#" role="button" ' .
            'data-toggle="dropdown" aria-haspopup="true" aria-expanded="false">' . $this->label($item) . '</a>' .
            '<div class="dropdown-menu">' . $this->dropdownItems($children) . '</div>';
    }

    /**
     * A dropdown's items: a link, a group's header followed by its items, or an item with
     * children of its own as an AdminLTE dropdown-submenu that opens beside it.
     */
    private function dropdownItems(array $items): string
    {
        $html = '';
        foreach ($items as $item) {
            $children = (array)($item['children'] ?? []);
            $href = self::href($item);
            if (!empty($item['group']) || ($children === [] && $href === null)) {
                $html .= '<h6 class="dropdown-header">' . Html::e(self::text($item)) . '</h6>';
                if ($children !== []) {
                    $html .= $this->dropdownItems($children);
                }
                continue;
            }
            $active = $this->isActive($item) ? ' active' : '';
            if ($children === []) {
                $html .= '<a class="dropdown-item' . $active . '" href="' . Html::e($href) . '">' .
                    $this->label($item) . '</a>';
                continue;
            }
            $html .= '<div class="dropdown-submenu">' . $this->dropdown('dropdown-item', $active, $item, $children) .
                '</div>';
        }
        return $html;
    }

    private function sidebarItems(array $items): string
    {
        $html = '';
        foreach ($items as $item) {
            $children = (array)($item['children'] ?? []);
            if (!empty($item['group'])) {
                $html .= '<li class="nav-header">' . Html::e(self::text($item)) . '</li>';
                if ($children !== []) {
                    $html .= $this->sidebarItems($children);
                }
                continue;
            }
            $active = $this->isActive($item);
            $label = $this->icon($item, 'nav-icon') . '<p>' . Html::e(self::text($item)) .
                ($children !== [] ? '<i class="right fas fa-angle-left"></i>' : '') . '</p>';
            $href = $children !== [] ? '#' : (self::href($item) ?? '#');
            $html .= '<li class="nav-item' . ($children !== [] && $active ? ' menu-open' : '') . '">' .
                '<a href="' . Html::e($href) . '" class="nav-link' . ($active ? ' active' : '') . '">' . $label . '</a>' .
                ($children !== [] ? '<ul class="nav nav-treeview">' . $this->sidebarItems($children) . '</ul>' : '') .
                '</li>';
        }
        return $html;
    }

    private function label(array $item): string
    {
        return $this->icon($item, 'mr-1') . Html::e(self::text($item));
    }

    private function icon(array $item, string $extra): string
    {
        $class = \trim((string)($item['icon'] ?? ''));
        return $class === '' ? '' : '<i class="' . Html::e($extra . ' ' . $class) . '"></i>';
    }

    private static function href(array $item): ?string
    {
        $url = (string)($item['url'] ?? '');
        return $url === '' ? null : $url;
    }

    /** Marks the first item whose URL is the current page, with its parents. */
    private function markActive(array $items, array $parents): bool
    {
        foreach ($items as $item) {
            $path = [...$parents, (int)($item['id'] ?? 0)];
            if ((string)($item['url'] ?? '') === $this->activeUrl && empty($item['group'])) {
                foreach ($path as $id) {
                    $this->active[$id] = true;
                }
                return true;
            }
            if ($this->markActive((array)($item['children'] ?? []), $path)) {
                return true;
            }
        }
        return false;
    }
}
