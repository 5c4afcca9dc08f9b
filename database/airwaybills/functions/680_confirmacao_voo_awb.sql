-- Records what the airline told of a waybill's flight: the embarked volumes, the flight, the
-- expected departure and arrival, the vias and the remark go on the waybill and one row of the
-- flight confirmations keeps them (part of the cargo may be confirmed on another flight later).
-- A waybill that does not exist is refused.
create function dbo.stored_confirmacao_voo_awb(sig_transportadora varchar(3), awb varchar(20), qtdevol integer,
                                               voo integer, data_previsao_voo timestamp, data_chegada_voo timestamp,
                                               via_voo varchar(3), obs_voo varchar(200), via_voo_destino varchar(3))
returns void language plpgsql as $$
declare
  transp varchar(3) := upper(btrim(stored_confirmacao_voo_awb.sig_transportadora));
  numero varchar(20) := btrim(stored_confirmacao_voo_awb.awb);
begin
  update dbo.awb a
     set qtdevol_embarcado = qtdevol,
         voo = stored_confirmacao_voo_awb.voo,
         data_previsao_voo = stored_confirmacao_voo_awb.data_previsao_voo,
         data_chegada_voo = stored_confirmacao_voo_awb.data_chegada_voo,
         via_voo = nullif(upper(btrim(stored_confirmacao_voo_awb.via_voo)), ''),
         obs_voo = nullif(btrim(stored_confirmacao_voo_awb.obs_voo), ''),
         via_voo_destino = nullif(upper(btrim(stored_confirmacao_voo_awb.via_voo_destino)), '')
   where a.sig_transportadora = transp and a.awb = numero;
  if not found then
    raise exception 'AWB não Cadastrado.';
  end if;
  insert into dbo.awb_confirmacao_voo (awb, sig_transportadora, qtdevol_embarcado, voo, data_previsao_voo,
                                       data_chegada_voo, via_voo, via_voo_destino, obs_voo)
  select a.awb, a.sig_transportadora, a.qtdevol_embarcado, a.voo::varchar, a.data_previsao_voo, a.data_chegada_voo,
         a.via_voo, a.via_voo_destino, a.obs_voo
    from dbo.awb a where a.sig_transportadora = transp and a.awb = numero;
end $$;
