-- Occurrence records live in the manifest tables (romaneio of tp_rol 'O' with its romaneioitem);
-- their status letters are "X" pending, "U" urgent, "S" suspended and "E" resolved.
alter table dbo.romaneio drop constraint romaneio_status_check;
alter table dbo.romaneio add constraint romaneio_status_check check (status in ('L', 'E', 'C', 'X', 'U', 'S'));

-- The open occurrences of a document are looked up by the document.
create index romaneio_ocorrencia_aberta on dbo.romaneio (cod_grp_emp_origem, numero_seq)
  where tp_rol = 'O' and status <> 'E';
