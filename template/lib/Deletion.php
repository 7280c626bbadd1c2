<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/**
 * The one road of a record's delete, for the delete page, the list's multiple delete and the
 * rows removed in a master's detail grid: the user's rows only (Table::delete's restriction
 * under the Delete right), the object's record events, its details' integrity and cascade
 * (MasterDetail::deleting), the audit trail (Table::delete and the cascade's), all inside the
 * request's transaction. Once it is committed, committed() removes each deleted row's stored
 * files and tells the recipient, for the rows of the page's own object.
 */
final class Deletion
{
    private App $app;
    private Table $table;
    private Events $events;
    private MasterDetail $rules;
    /** Whether the stored row is read first: for the events, the files or the notification. */
    private bool $readsRow;
    /** Whether the rows are the page's own object's (their files and notification follow). */
    private bool $ownRows;
    /** The rows deleted in this transaction, whose files and notifications wait for the commit. */
    private array $deleted = [];

    /** $object: the description of $table's object when it is not the page's (a detail of its grid). */
    public function __construct(App $app, Table $table, ?array $object = null)
    {
        $this->app = $app;
        $this->table = $table;
        $this->ownRows = $object === null;
        $this->events = $object === null ? Events::of($app) : Events::ofObject($app, $object);
        $this->rules = new MasterDetail($app, $object);
        $this->readsRow = $this->events->has('Row_Deleting') || $this->events->has('Row_Deleted')
            || ($this->ownRows && (Notifications::wants($app, 'delete') || StoredFiles::removes($app)));
    }

    /**
     * Deletes the record of $key between its rules; called inside the request's transaction.
     * Returns the number of rows deleted: 0 when the user has no such row. A refusing rule
     * throws EventCancelled.
     */
    public function delete(array $key): int
    {
        $old = null;
        if ($this->readsRow) {
            $old = $this->table->find($this->table->fields(), $key);
            if ($old === null) {
                return 0;
            }
        }
        $count = (int)$this->events->write('Delete', $old, [],
            fn() => $this->rules->deleting($key, fn() => $this->table->delete($key)));
        if ($count > 0 && $old !== null && $this->ownRows) {
            $this->deleted[] = $old;
        }
        return $count;
    }

    /** After the commit: each deleted row's stored files go, and the recipient hears of it. */
    public function committed(): void
    {
        foreach ($this->deleted as $row) {
            StoredFiles::deleted($this->app, $row);
            Notifications::written($this->app, 'delete', $row);
        }
        $this->deleted = [];
    }
}
