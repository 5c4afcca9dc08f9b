-- Session state that the checked functions expect: the session temporary tables.
set client_min_messages = warning;
