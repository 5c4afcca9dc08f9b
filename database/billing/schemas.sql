-- The catalog of attached files (invoice files and the files of other documents).
create schema if not exists korvelta_check_list;
