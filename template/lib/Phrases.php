<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/**
 * The application's fixed texts in English, by phrase id: what a page shows when neither the
 * active nor the default language has a phrase. The shipped en-US language file holds the same
 * ids; "{1}", "{2}" … are filled in by Language::phrase().
 */
final class Phrases
{
    public const ENGLISH = [
        'Home' => 'Home',
        'Menu' => 'Menu',
        'Language' => 'Language',
        'Add' => 'Add',
        'Edit' => 'Edit',
        'View' => 'View',
        'Copy' => 'Copy',
        'Delete' => 'Delete',
        'Save' => 'Save',
        'Cancel' => 'Cancel',
        'Close' => 'Close',
        'Search' => 'Search',
        'ShowAll' => 'Show all',
        'Actions' => 'Actions',
        'Pages' => 'Pages',
        'First' => 'First',
        'Previous' => 'Previous',
        'Next' => 'Next',
        'Last' => 'Last',
        'NoRecords' => 'No records found.',
        'RecordRange' => 'Records {1} to {2} of {3}',
        'Count' => 'Count',
        'Total' => 'Total',
        'Average' => 'Average',
        'Yes' => 'Yes',
        'No' => 'No',
        'DeleteAsk' => 'Do you want to delete {1}?',
        'ThisRecord' => 'this record',
        'TheRecord' => 'the record "{1}"',
        'DeleteThisRecord' => 'Do you want to delete this record?',
        'BackToList' => 'Back to list',
        'BackToStart' => 'Back to the start page',
        'Back' => 'Back',
        'Error' => 'Error',
        'RecordAdded' => 'The record was added.',
        'RecordNotAdded' => 'The record could not be added.',
        'RecordSaved' => 'The record was saved.',
        'RecordNotSaved' => 'The record could not be saved.',
        'RecordDeleted' => 'The record was deleted.',
        'RecordNotDeleted' => 'The record could not be deleted.',
        'CorrectFields' => 'Please correct the marked fields.',
        'Required' => 'This field is required.',
        'InvalidNumber' => 'Please enter a number.',
        'InvalidDate' => 'Please enter a date.',
        'BadRequest' => 'The request is not valid.',
        'Forbidden' => 'The form is not valid any more. Please reload the page and try again.',
        'NotFound' => 'The page was not found.',
        'RecordNotFound' => 'The record was not found.',
        'NoKey' => 'The record to show was not named.',
        'Method' => 'This page does not accept this kind of request.',
        'Internal' => 'The page could not be shown because of an error. Please try again later.',
        'Connect' => 'Cannot connect to the database.',
        'Read' => 'The records could not be read.',
    ];
}
