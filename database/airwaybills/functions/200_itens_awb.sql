-- The dispatch notes of a waybill: the item record procedure, the totals, the payer bound to
-- agreed airlines, and the delivery of a note.

-- Whether the ND's payer is bound to agreed airlines that do not cover this waybill: the payer
-- has rows for the airline, but none for its origin and destination with the ND's taxed weight
-- inside the row's band. A payer without rows for the airline is never blocked.
create function dbo.awb_confrete_bloqueado(cod_grupoempresa integer, numero_nd integer, sig_transp varchar(3),
                                           sig_origem varchar(3), sig_destino varchar(3))
returns boolean
language sql stable as $$
  with nd as (
    select case n.cif_fob when 'C' then n.rem_cod_cnpj_cpf when 'F' then n.dest_cod_cnpj_cpf
                          when 'T' then n.ter_cod_cnpj_cpf end as pagador,
           coalesce(n.quant_tot_pesotaxado, 0) as peso
      from dbo.nota_despacho n
     where n.cod_grupoempresa = $1 and n.numero_nd = $2)
  select exists (select 1 from dbo.cliente_confrete c, nd
                  where c.cod_cnpj_cpf = nd.pagador and c.sig_transp = upper($3))
     and not exists (select 1 from dbo.cliente_confrete c, nd
                      where c.cod_cnpj_cpf = nd.pagador and c.sig_transp = upper($3)
                        and c.sig_origem = upper($4) and c.sig_destino = upper($5)
                        and nd.peso between c.kg_ini and c.kg_fim)
    from nd
$$;

-- The sums of the waybill's dispatch notes: volumes, real, taxed and cubed weight, freight
-- (all null when it has none).
create function dbo.stored_calcula_nds_awb(sig_transportadora varchar(3), sig_awb varchar(20),
                                           inout total_volume numeric(19,4) default null,
                                           inout total_peso_real numeric(19,4) default null,
                                           inout total_peso_taxado numeric(19,4) default null,
                                           inout total_valor_frete numeric(19,4) default null,
                                           inout total_peso_cubado numeric(19,4) default null)
language sql stable as $$
  select sum(n.quant_tot_volume)::numeric(19,4), sum(n.quant_tot_pesoreal), sum(n.quant_tot_pesotaxado),
         sum(n.valor_tot_frete_nd), sum(n.quant_tot_pesocubado)
    from dbo.awb_nds i
    join dbo.nota_despacho n on n.cod_grupoempresa = i.cod_grupoempresa and n.numero_nd = i.numero_nd
   where i.sig_transportadora = upper(btrim($1)) and i.sig_awb = btrim($2)
$$;

-- Whether the session's change reason is set (the reason dialog stored it in #usuario).
create function dbo.awb_motivo_informado()
returns boolean
language plpgsql as $$
declare
  motivo integer;
begin
  if to_regclass('pg_temp.usuario') is null then
    return false;
  end if;
  execute 'select max(id_motivo) from pg_temp.usuario' into motivo;
  return motivo is not null;
end $$;

-- Forgets the change reason of the session (the reason dialog stored it in #usuario).
create function dbo.awb_limpa_motivo()
returns void
language plpgsql as $$
begin
  if to_regclass('pg_temp.usuario') is not null then
    execute 'update pg_temp.usuario set id_motivo = null, id_tp_motivo = null';
  end if;
end $$;

-- Adds ("I"), changes the print mark of ("A") or removes ("E") a dispatch note of a waybill.
-- The item, the note's waybill and status ("A" on a waybill, "L" again when removed) and the
-- waybill's totals are written together; the waybill row is locked first, then the note, so
-- two sessions adding the same note to two waybills are served one after the other and the
-- second finds it taken. Refusals are errors whose text carries a marker: "Operacional" (the
-- action stops), "AUTORIZACAO" (the payer's agreed airlines do not cover this waybill: a
-- supervisor's authorisation is needed first), "CONFRETE" (a conventional note on an express
-- waybill needs the reason of the session first). `reimprimir_nd` when the note's service recalculates on co-freight;
-- `ret_somente_autorizado` when its content boards only under authorisation; an added note
-- answers its pick-up's promised delivery and flight (`ret_data_limite_entrega` ...). The
-- waybill's totals after the change come back as `stored_calcula_nds_awb` gives them
-- (`total_volume` ...), and an added note forgets the session's change reason it was stored
-- with, so the screen needs no further request.
create function dbo.stored_iae_awb_nds(
  tipo varchar(1), sig_awb varchar(20), sig_transportadora varchar(3), numero_nd integer, cod_grupoempresa integer,
  imprimir_nota varchar(1) default 'S', web varchar(1) default 'N', acao_web varchar(1) default 'N',
  usua_autoriza_emi varchar(10) default null, dh_autoriza_emi timestamp default null,
  obs_autoriza_emi varchar(255) default null, autorizaconfrete boolean default false,
  inout tarifa varchar(1) default null,
  out retornasigawb varchar(20), out retornasigtransportadora varchar(3), out retornasiggrupoempresa integer,
  out retornanumeronid integer, out reimprimir_nd boolean, out ret_somente_autorizado boolean,
  out retmsg varchar(255), out ret_data_limite_entrega timestamp, out ret_data_previsao_voo timestamp,
  out ret_data_chegada_voo timestamp, out ret_voo integer, out ret_sig_transportadora_voo varchar(3),
  out ret_via_voo_origem varchar(3), out ret_via_voo varchar(3),
  out total_volume numeric(19,4), out total_peso_real numeric(19,4), out total_peso_taxado numeric(19,4),
  out total_valor_frete numeric(19,4), out total_peso_cubado numeric(19,4))
language plpgsql as $$
declare
  waybill dbo.awb;
  nota dbo.nota_despacho;
  chave text := format('%s-%s', cod_grupoempresa, numero_nd);
  outro record;
  novo_item dbo.awb_nds;
begin
  -- The item's texts as its columns hold them: one longer than its column is refused whatever
  -- the operation, not only when an insert writes it.
  novo_item.imprimir_nota := coalesce(imprimir_nota, 'S');
  novo_item.usua_autoriza_emi := usua_autoriza_emi;
  novo_item.obs_autoriza_emi := obs_autoriza_emi;
  novo_item.web := coalesce(web, 'N');
  reimprimir_nd := false;
  ret_somente_autorizado := false;
  retmsg := null;
  select * into waybill from dbo.awb a
   where a.sig_transportadora = upper(btrim(stored_iae_awb_nds.sig_transportadora)) and a.awb = btrim(stored_iae_awb_nds.sig_awb)
     for update;
  if not found then
    raise exception 'AWB % não cadastrado. Operacional', btrim(sig_awb);
  end if;
  if waybill.status = 'C' then
    raise exception 'O AWB esta Cancelado. Operacional';
  end if;
  if waybill.status = 'E' and not dbo.awb_permite_entregue() then
    raise exception 'O AWB já foi Entregue. Operacional';
  end if;
  select * into nota from dbo.nota_despacho n
   where n.cod_grupoempresa = stored_iae_awb_nds.cod_grupoempresa and n.numero_nd = stored_iae_awb_nds.numero_nd
     for update;
  if not found then
    raise exception 'Nota de Despacho % não Existe. Operacional', chave;
  end if;

  if tipo = 'I' then
    if exists (select 1 from dbo.awb_nds i
                where i.sig_transportadora = waybill.sig_transportadora and i.sig_awb = waybill.awb
                  and i.cod_grupoempresa = nota.cod_grupoempresa and i.numero_nd = nota.numero_nd) then
      raise exception 'Nota de Despacho % já confretada. Operacional', chave;
    end if;
    if nota.status = 'C' then
      raise exception 'Nota de Despacho % está Cancelada. Operacional', chave;
    end if;
    -- The items say where the note is, whatever its status became since (a manifest item
    -- changes it); the note's row, locked above, makes two sessions decide one after the other.
    select i.sig_awb, i.sig_transportadora into outro
      from dbo.awb_nds i
      join dbo.awb a on a.sig_transportadora = i.sig_transportadora and a.awb = i.sig_awb
     where i.cod_grupoempresa = nota.cod_grupoempresa and i.numero_nd = nota.numero_nd
       and coalesce(a.status, '') <> 'C'
     limit 1;
    if found then
      raise exception 'Nota de Despacho % já está no AWB % %. Operacional', chave, outro.sig_transportadora,
        outro.sig_awb;
    end if;
    if nota.status = 'A' then
      raise exception 'Nota de Despacho % não está Liberada (AWB %). Operacional', chave, nota.ext_cod_awb;
    end if;
    if not coalesce(autorizaconfrete, false) and coalesce(btrim(usua_autoriza_emi), '') = ''
       and dbo.awb_confrete_bloqueado(nota.cod_grupoempresa, nota.numero_nd, waybill.sig_transportadora,
                                      waybill.sig_origem, waybill.sig_destino) then
      raise exception 'Esta ND precisa de autorização para embarcar nessa companhia. AUTORIZACAO';
    end if;
    if waybill.tipo_tarifa = 'X' and coalesce(nota.tipo_tabela, '') <> 'E' and not dbo.awb_motivo_informado() then
      raise exception 'A ND % não é expressa e o AWB é expresso. CONFRETE', chave;
    end if;
    insert into dbo.awb_nds (sig_awb, sig_transportadora, cod_grupoempresa, numero_nd, imprimir_nota, usua_autoriza_emi,
                             dh_autoriza_emi, obs_autoriza_emi, web, usuario)
    values (waybill.awb, waybill.sig_transportadora, nota.cod_grupoempresa, nota.numero_nd,
            novo_item.imprimir_nota, novo_item.usua_autoriza_emi, dh_autoriza_emi, novo_item.obs_autoriza_emi,
            novo_item.web, left(dbo.getusuariosessao(), 10));
    update dbo.nota_despacho n
       set ext_cod_awb = waybill.awb, ext_sigtransportadora_awb = waybill.sig_transportadora,
           status = 'A'
     where n.cod_grupoempresa = nota.cod_grupoempresa and n.numero_nd = nota.numero_nd;
    reimprimir_nd := coalesce((select s.recalc_nd_confrete from dbo.servico s where s.id_servico = nota.ext_id_servico), false);
    ret_somente_autorizado := coalesce((select c.tp_produto_perigoso from dbo.conteudo c
                                         where upper(c.ds_conteudo) = upper(btrim(nota.conteudo))), false);
    -- The pick-up notice of the note just stored: its pick-up's promised delivery and flight.
    select o.ret_data_limite_entrega, o.ret_data_previsao_voo, o.ret_data_chegada_voo, o.ret_voo,
           o.ret_sig_transportadora, o.ret_via_voo_origem, o.ret_via_voo
      into ret_data_limite_entrega, ret_data_previsao_voo, ret_data_chegada_voo, ret_voo,
           ret_sig_transportadora_voo, ret_via_voo_origem, ret_via_voo
      from dbo.stored_fk_coleta_observacao(coalesce(nota.cod_grupoempresa_coleta, 0), coalesce(nota.cod_coleta, 0)) o;
    perform dbo.awb_limpa_motivo();
  elsif tipo = 'E' then
    delete from dbo.awb_nds i
     where i.sig_transportadora = waybill.sig_transportadora and i.sig_awb = waybill.awb
       and i.cod_grupoempresa = nota.cod_grupoempresa and i.numero_nd = nota.numero_nd;
    if not found then
      raise exception 'A Nota de Despacho % não está neste AWB. Operacional', chave;
    end if;
    update dbo.nota_despacho n
       set ext_cod_awb = null, ext_sigtransportadora_awb = null, status = 'L'
     where n.cod_grupoempresa = nota.cod_grupoempresa and n.numero_nd = nota.numero_nd
       and n.ext_cod_awb = waybill.awb and n.ext_sigtransportadora_awb = waybill.sig_transportadora
       and n.status = 'A';
  elsif tipo = 'A' then
    update dbo.awb_nds i set imprimir_nota = coalesce(stored_iae_awb_nds.imprimir_nota, i.imprimir_nota)
     where i.sig_transportadora = waybill.sig_transportadora and i.sig_awb = waybill.awb
       and i.cod_grupoempresa = nota.cod_grupoempresa and i.numero_nd = nota.numero_nd;
  else
    raise exception 'Tipo de operação inválido: %. Operacional', tipo;
  end if;
  select t.total_volume, t.total_peso_real, t.total_peso_taxado, t.total_valor_frete, t.total_peso_cubado
    into total_volume, total_peso_real, total_peso_taxado, total_valor_frete, total_peso_cubado
    from dbo.awb_atualiza_totais(waybill.sig_transportadora, waybill.awb) t;
  tarifa := waybill.tipo_tarifa;
  retornasigawb := waybill.awb;
  retornasigtransportadora := waybill.sig_transportadora;
  retornasiggrupoempresa := nota.cod_grupoempresa;
  retornanumeronid := nota.numero_nd;
end $$;
