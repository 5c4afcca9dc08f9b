-- Declared sizes of text parameters of our functions and procedures. PostgreSQL keeps
-- varchar(10) of an argument only as varchar, while callers rely on over-long texts being cut
-- to the declared size (as the former database provider did); the data-access layer reads the
-- sizes from here. Filled by the event trigger dbo.record_param_sizes at every CREATE FUNCTION
-- or CREATE PROCEDURE.
create table dbo.procedure_param_size (
  proc_name   text not null,      -- schema.name, lower case
  param_name  text not null,      -- lower case, without @
  size        integer not null check (size > 0),
  primary key (proc_name, param_name)
);
