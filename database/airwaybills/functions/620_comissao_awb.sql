-- The date from which a waybill counts for the agents' commission (null clears it), with who
-- set it and when, from the session. Refusals come back in ret_msg and change nothing: a
-- waybill that does not exist or is cancelled, one holding a note whose agent commission was
-- already paid, a user without the right to change waybills.
create function dbo.stored_atualiza_awb_periodo_comissao(sig_transportadora varchar(3), awb varchar(20),
                                                         dt_para_comissao timestamp, out ret_msg varchar(255))
language plpgsql as $$
declare
  transp varchar := upper(btrim(stored_atualiza_awb_periodo_comissao.sig_transportadora));
  numero varchar := btrim(stored_atualiza_awb_periodo_comissao.awb);
  situacao varchar(1);
begin
  perform dbo.exige_direito('OPERACIONAL', 'Operação', 'Lançamento AWB', array['Alterar']);
  select a.status into situacao from dbo.awb a where a.sig_transportadora = transp and a.awb = numero for update;
  if not found then
    ret_msg := 'AWB não encontrado.';
    return;
  elsif situacao = 'C' then
    ret_msg := 'Impossível alterar a data para comissão. O AWB esta Cancelado.';
    return;
  elsif (select dbo.comissao_agentes_paga(array_agg(i.cod_grupoempresa), array_agg(i.numero_nd))
           from dbo.awb_nds i
          where i.sig_transportadora = transp and i.sig_awb = numero) then
    ret_msg := 'Impossível alterar a data para comissão. A comissão de agentes deste AWB já foi paga.';
    return;
  end if;
  update dbo.awb a
     set dt_para_comissao = stored_atualiza_awb_periodo_comissao.dt_para_comissao,
         usua_dt_para_comissao = left(dbo.getusuariosessao(), 10),
         dt_para_comissao_acao = localtimestamp(0)
   where a.sig_transportadora = transp and a.awb = numero;
end $$;
