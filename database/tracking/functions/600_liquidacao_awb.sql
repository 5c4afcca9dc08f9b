-- The liquidation of an air waybill: the cargo collected from the airline (when and by whom),
-- after the collector-bag and volume checks, and the notes of the waybill delivered straight
-- from the airport to their recipients.

-- Whether the waybill was liquidated before: a warning in retorna (empty when not), the user
-- who liquidated it and the collection date then recorded.
create function dbo.stored_fk_awb_liquidado(awb varchar(20), sig_transportadora varchar(3), out retorna varchar(255),
                                            out ds_userbaixa varchar(10), out dh_baixa timestamp)
language sql stable as $$
  select coalesce(max('AWB já liquidado em ' || to_char(a.dh_retirada_cia, 'DD/MM/YYYY HH24:MI')
                      || coalesce(' por ' || nullif(btrim(a.ds_userbaixa), ''), '') || '.'), '')::varchar,
         max(a.ds_userbaixa)::varchar, max(a.dh_retirada_cia)
    from dbo.awb a
   where a.awb = btrim($1) and a.sig_transportadora = upper(btrim($2)) and a.dh_retirada_cia is not null
$$;

-- The volume check of a waybill, one row: its notes, the volumes of the waybill and of its
-- notes, whether they agree, the difference, the notes marked for direct delivery that are not
-- delivered yet, and tp_naopermite: '0' when the session's user holds the right to liquidate
-- with divergent volumes (after confirming), '1' when not.
create function dbo.stored_divergencia_dataentregaawb(sig_transportadora varchar(3), awb varchar(20))
returns table ("QTD ND" integer, "VOL AWB" integer, "VOL ND" integer, "CONFERIDO" varchar, "DIVERGENCIA" integer,
               "QTDE ENTREGA DIRETA" integer, tp_naopermite varchar)
language sql stable as $$
  with notas as (
    select count(*)::integer as qtd, coalesce(sum(n.quant_tot_volume), 0)::integer as volumes,
           (count(*) filter (where i.tp_entrega_direta = 1 and coalesce(n.status, '') <> 'E'))::integer as diretas
      from dbo.awb_nds i
      join dbo.nota_despacho n on n.cod_grupoempresa = i.cod_grupoempresa and n.numero_nd = i.numero_nd
     where i.sig_transportadora = upper(btrim($1)) and i.sig_awb = btrim($2)
  )
  select t.qtd, a.qtdevolumes, t.volumes, (case when a.qtdevolumes = t.volumes then 'S' else 'N' end)::varchar,
         abs(a.qtdevolumes - t.volumes), t.diretas,
         (case when (select dbo.getacessonivelmenu(s.cod_grupoempresa, s.usuario::varchar(10), 'OPERACIONAL', 'Operação',
                                                   'Liquidação do AWB', 'Liquida AWB com Divergência')
                       from dbo.identidade_sessao() s) = 'S' then '0' else '1' end)::varchar
    from dbo.awb a cross join notas t
   where a.sig_transportadora = upper(btrim($1)) and a.awb = btrim($2)
$$;

-- Records one note of a waybill as delivered straight from the airport: the note is marked for
-- direct delivery on the waybill and its delivery goes through the same checks as any delivery
-- (dbo.recusa_data_entrega_nd). A refusal comes back in ret_msg, the delivery unwritten.
create function dbo.stored_atualiza_ndawb_entrega(sig_awb varchar(20), sig_transportadora varchar(3),
  cod_grupoempresa integer, numero_nd integer, recebedor varchar(20), data_entrega timestamp, out ret_msg varchar(255))
language plpgsql as $$
begin
  update dbo.awb_nds i set tp_entrega_direta = 1
   where i.sig_transportadora = upper(btrim(stored_atualiza_ndawb_entrega.sig_transportadora))
     and i.sig_awb = btrim(stored_atualiza_ndawb_entrega.sig_awb)
     and i.cod_grupoempresa = stored_atualiza_ndawb_entrega.cod_grupoempresa
     and i.numero_nd = stored_atualiza_ndawb_entrega.numero_nd;
  if not found then
    ret_msg := 'ND não pertence ao AWB !';
    return;
  end if;
  select e.ret_msg into ret_msg
    from dbo.stored_atualiza_nota_despacho_data_entrega(stored_atualiza_ndawb_entrega.cod_grupoempresa,
           stored_atualiza_ndawb_entrega.numero_nd, data_entrega, recebedor, '-', '-', 'N', null, null, 'N', 'E',
           null, false) e;
  ret_msg := coalesce(nullif(ret_msg, ''), 'ND Atualizada como entrega direta!');
end;
$$;

-- Liquidates a waybill: the collection date and the person who collected the cargo, the user and
-- the moment, and one cargo-history line for each of its notes (code 41). ret_url is the page that
-- closes the MDF-e of the trip when the waybill has one. Refusals come back in retmsg with nothing
-- written.
create function dbo.stored_atualiza_awb_data_entrega(sig_transportadora varchar(3), awb varchar(20),
  data_entrega timestamp, acao_web varchar(1), ds_resp_retirada varchar(30), inout retmsg varchar(255),
  out ret_url varchar(255))
language plpgsql as $$
declare
  waybill dbo.awb;
  nota record;
  base varchar;
begin
  retmsg := null;
  ret_url := null;
  select * into waybill from dbo.awb a
   where a.sig_transportadora = upper(btrim(stored_atualiza_awb_data_entrega.sig_transportadora))
     and a.awb = btrim(stored_atualiza_awb_data_entrega.awb)
     for update;
  if not found then
    retmsg := 'AWB não Cadastrado.';
    return;
  end if;
  if coalesce(waybill.status, '') = 'C' then
    retmsg := 'AWB Cancelado: não pode ser liquidado.';
    return;
  end if;
  if data_entrega is null then
    retmsg := 'Preenchimento Obrigatório dos Campos em Vermelho.';
    return;
  end if;
  if data_entrega > localtimestamp then
    retmsg := 'Data da Retirada maior que a Data Atual.';
    return;
  end if;
  update dbo.awb a
     set dh_retirada_cia = data_entrega, ds_resp_retirada = nullif(upper(btrim(stored_atualiza_awb_data_entrega.ds_resp_retirada)), ''),
         ds_userbaixa = left(dbo.getusuariosessao(), 10), dh_baixa = localtimestamp(0),
         acao_web = coalesce(nullif(stored_atualiza_awb_data_entrega.acao_web, ''), a.acao_web)
   where a.sig_transportadora = waybill.sig_transportadora and a.awb = waybill.awb;
  for nota in
    select n.cod_grupoempresa, n.numero_nd, n.rem_siglaaerea, n.dest_siglaaerea
      from dbo.awb_nds i
      join dbo.nota_despacho n on n.cod_grupoempresa = i.cod_grupoempresa and n.numero_nd = i.numero_nd
     where i.sig_transportadora = waybill.sig_transportadora and i.sig_awb = waybill.awb
  loop
    perform dbo.stored_incluir_historico_cargas(nota.numero_nd, 'E', nota.cod_grupoempresa, data_entrega, waybill.awb,
                                                left(btrim(stored_atualiza_awb_data_entrega.ds_resp_retirada), 30),
                                                nota.rem_siglaaerea, nota.dest_siglaaerea, waybill.sig_transportadora,
                                                null, null, null, null, 'N', 41);
  end loop;
  if nullif(btrim(waybill.cd_mdfe), '') is not null then
    select c.web_server into base
      from dbo.configuracao c
     where c.cod_grupoempresa = coalesce((select s.cod_grupoempresa from dbo.identidade_sessao() s), 1);
    ret_url := (rtrim(coalesce(base, ''), '/') || '/mdfe/EncerramentoMDFe.asp?chave=' || btrim(waybill.cd_mdfe))::varchar(255);
  end if;
end;
$$;

-- "Atualizar ND": the direct deliveries of a list of notes of one waybill, in the list's order
-- (itens: [{"grupo", "numero", "data", "recebedor"}]), stopping at the first refusal; the notes
-- before it stay recorded. Answers the position (from 1) and the text of the last note handled.
create function dbo.atualiza_ndsawb_entrega(sig_awb varchar(20), sig_transportadora varchar(3), itens jsonb,
                                            out posicao integer, out ret_msg varchar(255))
language plpgsql as $$
declare
  item record;
begin
  posicao := 0;
  for item in
    select e.grupo, e.numero, e.data, e.recebedor
      from jsonb_to_recordset(itens) as e(grupo integer, numero integer, data timestamp, recebedor varchar)
  loop
    posicao := posicao + 1;
    ret_msg := dbo.stored_atualiza_ndawb_entrega(atualiza_ndsawb_entrega.sig_awb, atualiza_ndsawb_entrega.sig_transportadora,
                                                 item.grupo, item.numero, left(item.recebedor, 20)::varchar(20), item.data);
    exit when ret_msg <> 'ND Atualizada como entrega direta!';
  end loop;
end;
$$;
