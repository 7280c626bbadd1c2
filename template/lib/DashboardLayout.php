<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/**
 * A dashboard's layout: "vertical" cards one below another, "horizontal" side by side and
 * wrapping, "custom" in order with their own pixel sizes (0: the card's natural size). Any other
 * type draws "vertical". Sizes come from the description only and are whole pixels.
 */
final class DashboardLayout
{
    public const TYPES = ['vertical', 'horizontal', 'custom'];
    private const MAX_SIZE = 9999;

    private string $type;
    private array $items = [];

    public function __construct(array $dashboard)
    {
        $type = \strtolower((string)($dashboard['dashboardType'] ?? ''));
        $this->type = \in_array($type, self::TYPES, true) ? $type : 'vertical';
        foreach ((array)($dashboard['items'] ?? []) as $item) {
            if (\is_array($item)) {
                $item['width'] = self::size($item['width'] ?? 0);
                $item['height'] = self::size($item['height'] ?? 0);
                $this->items[] = $item;
            }
        }
    }

    private static function size($value): int
    {
        return \max(0, \min(self::MAX_SIZE, (int)$value));
    }

    public function type(): string
    {
        return $this->type;
    }

    public function items(): array
    {
        return $this->items;
    }

    /** The element id of item $index (0-based). */
    public static function itemId(int $index): string
    {
        return 'varnisto-dashboard-item-' . ($index + 1);
    }

    /**
     * The classes of the items' container, of the column an item stands in ('' for none) and of
     * each item's card: "horizontal" puts two cards a row in Bootstrap columns (one on narrow
     * screens), "custom" lets the sized cards flow.
     */
    public function containerClass(): string
    {
        $classes = ['vertical' => '', 'horizontal' => 'row', 'custom' => 'd-flex flex-wrap align-items-start'];
        return \trim($classes[$this->type] . ' varnisto-dashboard-' . $this->type);
    }

    public function columnClass(): string
    {
        return $this->type === 'horizontal' ? 'col-12 col-lg-6' : '';
    }

    public function itemClass(): string
    {
        return $this->type === 'custom' ? 'mr-3 mb-3' : 'mb-3';
    }

    /** Whether a custom item has a size (the page then links its style sheet). */
    public function hasSizes(): bool
    {
        return $this->styleSheet() !== '';
    }

    /** The custom sizes as CSS rules on the items' ids; '' for other types or no sizes. */
    public function styleSheet(): string
    {
        if ($this->type !== 'custom') {
            return '';
        }
        $rules = [];
        foreach ($this->items as $index => $item) {
            $parts = [];
            foreach (['width', 'height'] as $side) {
                if ($item[$side] > 0) {
                    $parts[] = $side . ': ' . $item[$side] . 'px';
                }
            }
            if ($parts) {
                $rules[] = '#' . self::itemId($index) . ' { ' . \implode('; ', $parts) . '; overflow: auto; }';
            }
        }
        return $rules ? \implode("\n", $rules) . "\n" : '';
    }
}
