-- The catalog of attached files (documents of commission exceptions, among others).
create schema if not exists korvelta_check_list;
