<?php
namespace Varnisto\Lookup;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

use Varnisto\App;
use Varnisto\Choices;
use Varnisto\Html;
use Varnisto\Lookup;
use Varnisto\SafeHtml;
use Varnisto\Table;

/**
 * The advanced search of a lookup field with "Text input for search": the user types a text
 * that is looked for in the labels (any display field, as the quick search folds case), not in
 * the stored values. The lookup table's identifiers come from the description, the text is
 * bound. The lookup's filter takes no part, as in sorting and searching by the label.
 *
 * Without "Text input for search" the field is searched through the lookup's options: the page
 * offers a select of them (the form's options, its filter included) and the chosen value is
 * compared with the stored value; a value that is not one of the options finds nothing.
 */
final class Search
{
    /** The operators that look for the text in the label, and those that exclude it. */
    private const CONTAINS = ['=', 'LIKE', 'STARTS WITH', 'ENDS WITH'];
    private const EXCLUDES = ['<>', 'NOT LIKE'];

    /** Whether the field is searched by a text in its label. */
    public static function searchesLabel(array $field): bool
    {
        $description = Lookup::of($field);
        return $description !== null && !empty($description['sortSearch']) && !empty($description['textSearch']);
    }

    /** The operators the user may choose for such a field; the first is the default. */
    public static function operators(array $field): array
    {
        $list = \array_merge(self::CONTAINS, self::EXCLUDES);
        return empty($field['nullable']) ? $list : \array_merge($list, ['IS NULL', 'IS NOT NULL']);
    }

    /**
     * The condition for the typed text: [SQL, bound values]; null where the field is not searched
     * by its label or the operator compares the stored value (the null tests).
     */
    public static function condition(Table $table, array $field, string $operator, ?string $value): ?array
    {
        if (!self::searchesLabel($field)) {
            return null;
        }
        $contains = \in_array($operator, self::CONTAINS, true);
        if (!$contains && !\in_array($operator, self::EXCLUDES, true)) {
            return null;
        }
        $text = \trim((string)$value);
        if ($text === '') {
            return ['1 = 1', []];
        }
        $lookup = new Lookup($table->db(), Lookup::of($field));
        $table->db()->prepareSearch();
        [$sql, $bound] = $lookup->labelSearchCondition($table->quotedName() . '.' . $table->column($field), [$text]);
        return [$contains ? $sql : 'NOT (' . $sql . ')', $bound];
    }

    /** The key of a search field's lookup (with its filter) set by withOptions(). */
    public const OPTIONS = 'lookupSearch';
    private const OPTION_OPERATORS = ['=', '<>'];

    /** Whether the field is searched through its lookup's options. */
    public static function searchesOptions(array $field): bool
    {
        $description = Lookup::of($field);
        return $description !== null && empty($description['textSearch']) &&
            ($field[self::OPTIONS] ?? null) instanceof Lookup;
    }

    /** The search fields, each lookup field without text input given its lookup. No query. */
    public static function withOptions(App $app, array $fields): array
    {
        $plain = \array_filter($fields, static fn(array $f) => Lookup::of($f) !== null &&
            empty(Lookup::of($f)['textSearch']));
        if (!$plain) {
            return $fields;
        }
        $lookups = Pages::lookups($app, $plain);
        foreach ($fields as $i => $field) {
            if (isset($lookups[(string)$field['name']]) && isset($plain[$i])) {
                $fields[$i][self::OPTIONS] = $lookups[(string)$field['name']];
            }
        }
        return $fields;
    }

    /** The operators of a field searched through its options; the first is the default. */
    public static function optionOperators(array $field): array
    {
        return empty($field['nullable']) ? self::OPTION_OPERATORS
            : \array_merge(self::OPTION_OPERATORS, ['IS NULL', 'IS NOT NULL']);
    }

    /** The options of the field's select: ['value' => …, 'label' => …] each. */
    public static function options(array $field): array
    {
        return self::searchesOptions($field) ? $field[self::OPTIONS]->searchOptions(Pages::MAX_CONTROL_OPTIONS) : [];
    }

    /**
     * The value control of a field searched through its options, input x_<param> with the id
     * given: a select whose first option is no value, or, for a lookup whose radio buttons or
     * check boxes open from a dropdown, radio buttons in that dropdown (a search takes one value),
     * the first for no value. Both take the field's custom attributes as the form's control does.
     */
    public static function control(array $field, string $id, string $chosen): SafeHtml
    {
        $custom = Pages::customAttributes($field);
        $name = 'x_' . $field['param'];
        $dropdown = Lookup::of($field)['dropdown'] ?? null;
        if (\is_array($dropdown) && \in_array($field['editTag'] ?? '', ['RADIO', 'CHECKBOX'], true)) {
            $labels = ['' => Pages::text(Pages::PLEASE_SELECT)];
            foreach (self::options($field) as $option) {
                $labels[(string)$option['value']] = $option['label'];
            }
            return Choices::render(['id' => $id, 'name' => $name, 'tag' => 'RADIO', 'options' => $labels,
                'chosen' => [$chosen => true], 'error' => null, 'stacked' => true, 'custom' => $custom,
                'dropdown' => $dropdown]);
        }
        $items = [Html::tag('option', ['value' => ''], '')];
        foreach (self::options($field) as $option) {
            $items[] = Html::tag('option', ['value' => $option['value'], 'selected' => $option['value'] === $chosen],
                $option['label']);
        }
        return Html::tag('select', Html::withCustom(['class' => 'custom-select custom-select-sm', 'id' => $id,
            'name' => $name], $custom), Html::join($items));
    }

    /**
     * The condition for a chosen option: [SQL, bound values]. Null where the stored value is
     * compared as any other (a single value that is an option, and the null tests); a value that
     * is not an option finds nothing; a lookup storing several values finds the rows holding it.
     */
    public static function optionCondition(Table $table, array $field, string $operator, ?string $value): ?array
    {
        if (!self::searchesOptions($field) || \in_array($operator, ['IS NULL', 'IS NOT NULL'], true)) {
            return null;
        }
        $value = \trim((string)$value);
        /** @var Lookup $lookup */
        $lookup = $field[self::OPTIONS];
        if (!$lookup->offers($value)) {
            return ['1 = 0', []];
        }
        if (empty($lookup->description()['multiple'])) {
            return null;
        }
        // The stored text is the values joined by ",": the value alone, first, last or within.
        $dialect = $table->db()->dialect();
        $column = $table->quotedName() . '.' . $table->column($field);
        // A plain LIKE: the stored text is compared as it stands, value by value.
        $like = $column . " LIKE ? ESCAPE '" . $dialect::LIKE_ESCAPE . "'";
        $escaped = $dialect::escapeLike($value);
        $sql = '(' . \implode(' OR ', \array_fill(0, 4, $like)) . ')';
        $bound = [$escaped, $escaped . ',%', '%,' . $escaped, '%,' . $escaped . ',%'];
        return [$operator === '<>' ? 'NOT ' . $sql : $sql, $bound];
    }
}
