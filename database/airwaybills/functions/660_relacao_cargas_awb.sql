-- Whether the RCC of a waybill may be printed: "N" for a road carrier's waybill without a plate
-- or whose plate is no active vehicle; "S" otherwise (an air waybill needs none).
create function dbo.stored_awb_verifica_placa_impressao_rcc(sig_transportadora varchar(3), num_awb varchar(20),
                                                             sig_origem varchar(3), inout ret_ok varchar(1) default null)
language plpgsql stable as $$
declare
  rodoviario boolean;
  placa_awb varchar(7);
begin
  select t.tipo_transp = 'R', nullif(btrim(a.placa_veiculo), '')
    into rodoviario, placa_awb
    from dbo.awb a
    join dbo.transportadora t on t.sigla = a.sig_transportadora
   where a.sig_transportadora = upper(btrim(stored_awb_verifica_placa_impressao_rcc.sig_transportadora))
     and a.awb = btrim(num_awb);
  ret_ok := 'S';
  if coalesce(rodoviario, false)
     and (placa_awb is null or not exists (select 1 from dbo.veiculo v where v.placa = upper(placa_awb) and v.ativo = 'S')) then
    ret_ok := 'N';
  end if;
end $$;

-- The cargo list of a waybill: its dispatch notes with sender, consignee, volumes and weights,
-- and on every row whether any note of the waybill carries emergency cargo (possueemergencia).
-- The date, airport and pending-only filters of the general cargo report do not narrow a list
-- asked for one waybill.
create function dbo.stored_relatorio_cargas(sessao varchar, data varchar, sig_aerea varchar, awb varchar(20),
                                            sig_transportadora varchar(3), apenas_nao_efetuado boolean,
                                            data_final varchar)
returns table (cod_grupoempresa integer, numero_nd integer, rem_nome varchar, rem_cidade varchar, dest_nome varchar,
               dest_cidade varchar, quant_tot_volume integer, quant_tot_pesoreal numeric, quant_tot_pesotaxado numeric,
               emergencia boolean, possueemergencia boolean)
language sql stable as $$
  with notas as (
    select i.cod_grupoempresa, i.numero_nd, n.rem_nome, n.rem_cidade, n.dest_nome, n.dest_cidade,
           n.quant_tot_volume::integer, n.quant_tot_pesoreal, n.quant_tot_pesotaxado,
           coalesce(n.emergencia_calc = 'S', false) as emergencia, i.dh_inclusao
      from dbo.awb_nds i
      join dbo.nota_despacho n on n.cod_grupoempresa = i.cod_grupoempresa and n.numero_nd = i.numero_nd
     where i.sig_transportadora = upper(btrim($5)) and i.sig_awb = btrim($4))
  select cod_grupoempresa, numero_nd, rem_nome, rem_cidade, dest_nome, dest_cidade, quant_tot_volume,
         quant_tot_pesoreal, quant_tot_pesotaxado, emergencia, bool_or(emergencia) over ()
    from notas order by dh_inclusao, cod_grupoempresa, numero_nd
$$;

-- Whether a waybill carries emergency cargo (a note of it does).
create function dbo.awb_possui_emergencia(awb varchar(20), sig_transportadora varchar(3))
returns boolean language sql stable as $$
  select coalesce(bool_or(r.possueemergencia), false)
    from dbo.stored_relatorio_cargas(null, null, null, $1, $2, false, null) r
$$;

-- The mail address of the agent that answers for an airport: an agent of the code competent for
-- it or of the airport's own code, the competent one first; null when neither has an address.
create function dbo.email_agente_aeroporto(sigla varchar(3))
returns varchar language sql stable as $$
  select a.mail::varchar
    from dbo.agente_vigente a
    left join dbo.siglaaerea s on s.sigla = upper(btrim($1))
   where (a.sigla = s.sig_competencia or a.sigla = upper(btrim($1)))
     and nullif(btrim(a.mail), '') is not null
   order by (a.sigla = s.sig_competencia) desc nulls last
   limit 1
$$;
