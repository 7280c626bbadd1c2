<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/**
 * The drill-down parameters of a page: each field with 'drilldownParameter' reads the request
 * parameter named after its variable through the typed reader and keeps only the rows equal to
 * it (bound, never in the SQL text). A missing or empty parameter filters nothing; an array-valued
 * one is refused by the reader (400).
 */
final class DrilldownFilter
{
    /** @var array [field, text] of the parameters the request gives */
    private array $active = [];

    public function __construct(Table $table, Request $request)
    {
        foreach ($table->fields(static fn(array $f) => !empty($f['drilldownParameter'])) as $field) {
            $text = $request->query((string)$field['param']);
            if ($text !== null && $text !== '') {
                $this->active[] = [$field, $text];
            }
        }
    }

    public function isActive(): bool
    {
        return $this->active !== [];
    }

    /** The condition ('' for none, else SQL without WHERE) and its values. */
    public function where(Table $table): array
    {
        $parts = [];
        $values = [];
        foreach ($this->active as [$field, $text]) {
            $parts[] = $table->column($field) . ' = ?';
            $values[] = $text;
        }
        return [\implode(' AND ', $parts), $values];
    }

    /** The parameters as the page passes them on in its own links. */
    public function parameters(): array
    {
        $query = [];
        foreach ($this->active as [$field, $text]) {
            $query[(string)$field['param']] = $text;
        }
        return $query;
    }

    /** "Caption = value" of each parameter, for the content header. */
    public function captions(): array
    {
        return \array_map(static fn(array $a) => (string)$a[0]['caption'] . ' = ' . $a[1], $this->active);
    }

    /**
     * The content header's breadcrumb of a page: its caption, and while parameters limit it
     * the caption links to the page showing all, followed by the parameters.
     */
    public function crumbs(string $caption, ?string $pageFile): array
    {
        if (!$this->active) {
            return [[$caption, null]];
        }
        return [[$caption, $pageFile], [\implode(', ', $this->captions()), null]];
    }
}
