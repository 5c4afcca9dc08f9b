-- A note remembers the status it had before its last change (status_ant), whichever process
-- moved it on: AWB, manifest, delivery, return, indemnity or the note's own screen. An update that
-- sets status_ant itself keeps what it set.
create function dbo.guarda_status_anterior_nd()
returns trigger
language plpgsql as $$
begin
  new.status_ant := old.status;
  return new;
end $$;
create trigger nota_despacho_status_anterior before update of status on dbo.nota_despacho
  for each row
  when (old.status is distinct from new.status and old.status_ant is not distinct from new.status_ant)
  execute function dbo.guarda_status_anterior_nd();
