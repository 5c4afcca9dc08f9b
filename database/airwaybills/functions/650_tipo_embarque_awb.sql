-- A waybill whose shipment is both a pick-up and a delivery takes the one shipment type the clerk
-- chose ("C" pick-up, "E" delivery, "S" the destination's representative) and is no longer both.
-- Refused with an error: another type, a waybill that does not exist, is cancelled or delivered,
-- a user without the right to change waybills. A waybill not yet stored changes nothing.
create function dbo.stored_reverter_tipo_embarque_ambos(sig_tranp varchar(3), awb varchar(20), tp varchar(1))
returns void
language plpgsql as $$
declare
  transp constant varchar := upper(btrim(stored_reverter_tipo_embarque_ambos.sig_tranp));
  numero constant varchar := btrim(stored_reverter_tipo_embarque_ambos.awb);
  tipo constant varchar := upper(btrim(coalesce(stored_reverter_tipo_embarque_ambos.tp, '')));
  situacao varchar(1);
begin
  if tipo not in ('C', 'E', 'S') then
    raise exception 'Tipo de embarque inválido: %.', tipo;
  end if;
  perform dbo.exige_direito('OPERACIONAL', 'Operação', 'Lançamento AWB', array['Alterar', 'Incluir']);
  select a.status into situacao from dbo.awb a where a.sig_transportadora = transp and a.awb = numero for update;
  if not found then
    return;
  elsif situacao = 'C' then
    raise exception 'Impossível Alterar. O AWB esta Cancelado.';
  elsif situacao = 'E' then
    raise exception 'Impossível Alterar. O AWB já foi Entregue.';
  end if;
  update dbo.awb a set imprimir = tipo, tp_embarque_ambos = false
   where a.sig_transportadora = transp and a.awb = numero and a.tp_embarque_ambos;
end $$;
