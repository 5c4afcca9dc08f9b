-- The waybill desk's reports: the houses of a period, the waybills sent to the airlines, the
-- cargo list of a period, the profitability of the waybills (R.O.P.), the shipment advice to the
-- destination agents, the cargo list of one airline (TG-30) and the chartering spreadsheet.
-- Every filter is an argument; data a report reads under a fixed name is made for the request
-- that asked for it.

-- The session tables of the requests: each request fills its own rows under a number of its own
-- (two screens of one clerk never read each other's rows; other clerks have other sessions).
create function dbo.prepara_relatorios_awb()
returns void
language plpgsql volatile as $$
begin
  create temp table if not exists tmp_awb_envio_companhia (
    id_pedido integer not null, awb varchar(20), sig_transportadora varchar(3), nome_transportadora varchar(255),
    sig_origem varchar(3), sig_destino varchar(3), data_awb timestamp, data_emissao date, qtdevolumes integer,
    peso_real numeric(19,4), peso_taxado numeric(19,4), total_awb numeric(19,4), envio_companhia varchar(1),
    dh_envio_ini timestamp, dh_envio_fim timestamp);
  if to_regclass('pg_temp.tmp_aviso_embarque') is null then
    create temp table tmp_aviso_embarque (id_pedido integer not null, secao varchar(1) not null,
                                          like dbo.aviso_embarque_linha);
  end if;
end;
$$;

-- A new request number of the session table given.
create function dbo.novo_pedido_relatorio_awb(tabela varchar)
returns integer
language plpgsql volatile as $$
declare
  numero integer;
begin
  perform dbo.prepara_relatorios_awb();
  if tabela = 'tmp_aviso_embarque' then
    select coalesce(max(t.id_pedido), 0) + 1 into numero from tmp_aviso_embarque t;
  else
    select coalesce(max(t.id_pedido), 0) + 1 into numero from tmp_awb_envio_companhia t;
  end if;
  return numero;
end;
$$;

-- Houses by period: the dispatch notes with an air house document issued from the first day at
-- 00:00:00 to the last at 23:59:59.
create function dbo.view_relatorio_house_periodo(data1 date, data2 date)
returns table (cod_grupoempresa integer, numero_nd integer, conteudo varchar, embalagem varchar,
               valor_tot_frete_nd numeric(19,4), quant_tot_volume integer, quant_tot_pesotaxado numeric(19,4),
               data_emissao timestamp, ext_cod_house varchar)
language sql stable as $$
  select n.cod_grupoempresa, n.numero_nd, n.conteudo::varchar, n.embalagem::varchar, n.valor_tot_frete_nd,
         n.quant_tot_volume, n.quant_tot_pesotaxado, n.data_emissao, n.ext_cod_house::varchar
    from dbo.nota_despacho n
   where n.ext_cod_house is not null
     and n.data_emissao >= $1 and n.data_emissao <= $2 + interval '23:59:59'
   order by n.data_emissao, n.cod_grupoempresa, n.numero_nd
$$;

-- The waybills of a period sent to the airlines, for one request (the report reads
-- tmp_awb_envio_companhia under the number answered): issued from the first day to the last,
-- not cancelled, of the carrier and origin when given. A request replaces only its own rows.
create function dbo.stored_awb_envio_companhia(sig_transportadora varchar(3), sig_origem varchar(3),
                                               data_inicial timestamp, data_final timestamp)
returns integer
language plpgsql volatile as $$
declare
  pedido integer := dbo.novo_pedido_relatorio_awb('tmp_awb_envio_companhia');
  transp varchar(3) := nullif(upper(btrim(stored_awb_envio_companhia.sig_transportadora)), '');
  origem varchar(3) := nullif(upper(btrim(stored_awb_envio_companhia.sig_origem)), '');
begin
  insert into tmp_awb_envio_companhia
  select pedido, a.awb, a.sig_transportadora, t.nome, a.sig_origem, a.sig_destino, a.data_awb, a.data_awb::date,
         a.qtdevolumes, a.peso_real, a.peso_taxado, a.total_awb, coalesce(a.envio_companhia, 'N'), a.dh_envio_ini,
         a.dh_envio_fim
    from dbo.awb a
    join dbo.transportadora t on t.sigla = a.sig_transportadora
   where a.data_awb >= data_inicial::date and a.data_awb < data_final::date + 1
     and coalesce(a.status, '') <> 'C'
     and (transp is null or a.sig_transportadora = transp)
     and (origem is null or a.sig_origem = origem);
  return pedido;
end;
$$;

-- Forgets the rows of a request once its report ran.
create function dbo.descarta_pedido_relatorio_awb(tabela varchar, pedido integer)
returns void
language plpgsql volatile as $$
begin
  perform dbo.prepara_relatorios_awb();
  if tabela = 'tmp_aviso_embarque' then
    delete from tmp_aviso_embarque t where t.id_pedido = pedido;
  else
    delete from tmp_awb_envio_companhia t where t.id_pedido = pedido;
  end if;
end;
$$;

-- The cargo list of a period: the waybills issued from `dt_ini` (a "dd/mm/yyyy" text) to the
-- end of `dt_fim` (empty: no end), not cancelled; with `tp_status` "S" only those not written off;
-- with `tp_ocorr` "N" none whose notes had an occurrence registered; of the carrier `tra_nome`
-- names, by its name or its sigla (the screen sends the sigla it checked; empty: every carrier).
create function dbo.stored_rel_cargas_periodo(dt_ini varchar(10), dt_fim varchar(10), tp_status varchar(1),
                                              tp_ocorr varchar(1), tra_nome varchar(25))
returns table (awb varchar, sig_transportadora varchar, nome_transportadora varchar, sig_origem varchar,
               sig_destino varchar, data_awb timestamp, qtdevolumes integer, peso_real numeric(19,4),
               peso_taxado numeric(19,4), total_awb numeric(19,4), lacre varchar, baixada varchar,
               com_ocorrencia varchar)
language plpgsql stable as $$
declare
  inicio date := to_date(nullif(btrim(stored_rel_cargas_periodo.dt_ini), ''), 'DD/MM/YYYY');
  fim date := to_date(nullif(btrim(stored_rel_cargas_periodo.dt_fim), ''), 'DD/MM/YYYY');
  procurada varchar := nullif(upper(btrim(stored_rel_cargas_periodo.tra_nome)), '');
begin
  return query
  select a.awb, a.sig_transportadora, t.nome, a.sig_origem, a.sig_destino, a.data_awb, a.qtdevolumes, a.peso_real,
         a.peso_taxado, a.total_awb, a.lacre,
         (case when a.dh_baixa is null then 'N' else 'S' end)::varchar, (case when o.tem then 'S' else 'N' end)::varchar
    from dbo.awb a
    join dbo.transportadora t on t.sigla = a.sig_transportadora
    cross join lateral (
      select exists (select 1 from dbo.awb_nds i
                       join dbo.historico_carga h on h.tipo = 'E' and h.cod_grupoempresa = i.cod_grupoempresa
                                                 and h.numero = i.numero_nd and h.cod_ocorrencia = 27
                      where i.sig_transportadora = a.sig_transportadora and i.sig_awb = a.awb) as tem) o
   where (inicio is null or a.data_awb >= inicio)
     and (fim is null or a.data_awb < fim + 1)
     and coalesce(a.status, '') <> 'C'
     and (coalesce(stored_rel_cargas_periodo.tp_status, 'N') <> 'S' or a.dh_baixa is null)
     and (coalesce(stored_rel_cargas_periodo.tp_ocorr, 'N') = 'S' or not o.tem)
     and (procurada is null or t.sigla = procurada or upper(t.nome) = procurada)
   order by a.sig_transportadora, a.data_awb, a.awb;
end;
$$;

-- The carrier of a sigla for the airline letters: "SIM" and its name (25 characters), or "NÃO".
create function dbo.stored_consulta_transportadora(sigla varchar(3), inout retorna varchar(3),
                                                   inout retdescricao varchar(25))
language sql stable as $$
  select case when t.sigla is null then 'NÃO' else 'SIM' end::varchar, left(t.nome, 25)::varchar
    from (select 1) u left join dbo.transportadora t on t.sigla = upper(btrim($1))
$$;

-- Profitability of the waybills issued from `dt_ini` at 00:00 up to `dt_fim` at 00:00 (a waybill
-- later on the last day is not taken), of the origin, carrier and carrier kind given (null: any).
-- Revenue is the freight of the notes on the waybill; cost the waybill's charges, or what the
-- carrier's invoices charged for it when they did; the margin and its share of the revenue.
create function dbo.view_relatorio_rpo(dt_ini date, dt_fim date, origem varchar(3), transp varchar(3),
                                       modal varchar(1))
returns table (awb varchar, sig_transportadora varchar, nome_transportadora varchar, tipo_transp varchar,
               sig_origem varchar, sig_destino varchar, data_awb timestamp, qtde_nds integer,
               peso_taxado numeric(19,4), receita numeric(19,4), custo numeric(19,4), margem numeric(19,4),
               percentual numeric(19,4), faturada varchar)
language plpgsql stable as $$
declare
  o varchar(3) := nullif(upper(btrim(origem)), '');
  c varchar(3) := nullif(upper(btrim(transp)), '');
  m varchar(1) := nullif(upper(btrim(modal)), '');
begin
  return query
  select a.awb, a.sig_transportadora, t.nome::varchar, t.tipo_transp, a.sig_origem, a.sig_destino, a.data_awb,
         r.notas, a.peso_taxado, r.receita, k.custo, (r.receita - k.custo)::numeric(19,4),
         (case when r.receita = 0 then 0 else round((r.receita - k.custo) * 100 / r.receita, 2) end)::numeric(19,4),
         (case when k.faturado then 'S' else 'N' end)::varchar
    from dbo.awb a
    join dbo.transportadora t on t.sigla = a.sig_transportadora
    cross join lateral (
      select count(*)::integer as notas, coalesce(sum(n.valor_tot_frete_nd), 0)::numeric(19,4) as receita
        from dbo.awb_nds i
        join dbo.nota_despacho n on n.cod_grupoempresa = i.cod_grupoempresa and n.numero_nd = i.numero_nd
       where i.sig_transportadora = a.sig_transportadora and i.sig_awb = a.awb) r
    cross join lateral (
      select coalesce(sum(f.valor), a.total_awb)::numeric(19,4) as custo, count(f.valor) > 0 as faturado
        from dbo.faturaciaitem f
       where f.sig_transportadora = a.sig_transportadora and f.num_awb = a.awb) k
   where a.data_awb >= dt_ini and a.data_awb <= dt_fim::timestamp
     and coalesce(a.status, '') <> 'C'
     and (o is null or a.sig_origem = o)
     and (c is null or a.sig_transportadora = c)
     and (m is null or t.tipo_transp = m)
   order by a.sig_transportadora, a.data_awb, a.awb;
end;
$$;

-- The same waybills with each of their notes: the note's freight is its share of the revenue.
create function dbo.view_relatorio_rpo_detalhes(dt_ini date, dt_fim date, origem varchar(3),
                                                transp varchar(3), modal varchar(1))
returns table (awb varchar, sig_transportadora varchar, tipo_transp varchar, sig_origem varchar, sig_destino varchar,
               data_awb timestamp, receita_awb numeric(19,4), custo numeric(19,4), margem numeric(19,4),
               percentual numeric(19,4), cod_grupoempresa integer, numero_nd integer, rem_nome varchar,
               dest_nome varchar, quant_tot_pesotaxado numeric(19,4), valor_tot_frete_nd numeric(19,4))
language plpgsql stable as $$
begin
  return query
  select r.awb, r.sig_transportadora, r.tipo_transp, r.sig_origem, r.sig_destino, r.data_awb, r.receita, r.custo,
         r.margem, r.percentual, n.cod_grupoempresa, n.numero_nd, n.rem_nome::varchar, n.dest_nome::varchar,
         n.quant_tot_pesotaxado, n.valor_tot_frete_nd
    from dbo.view_relatorio_rpo(dt_ini, dt_fim, origem, transp, modal) r
    join dbo.awb_nds i on i.sig_transportadora = r.sig_transportadora and i.sig_awb = r.awb
    join dbo.nota_despacho n on n.cod_grupoempresa = i.cod_grupoempresa and n.numero_nd = i.numero_nd
   order by r.sig_transportadora, r.data_awb, r.awb, n.cod_grupoempresa, n.numero_nd;
end;
$$;

-- The summary: per carrier and origin, how many waybills, their revenue, cost and margin.
create function dbo.view_relatorio_rentabilidade_awb(dt_ini date, dt_fim date, origem varchar(3),
                                                     transp varchar(3), modal varchar(1))
returns table (sig_transportadora varchar, nome_transportadora varchar, tipo_transp varchar, sig_origem varchar,
               qtde_awb integer, peso_taxado numeric(19,4), receita numeric(19,4), custo numeric(19,4),
               margem numeric(19,4), percentual numeric(19,4))
language plpgsql stable as $$
begin
  return query
  select r.sig_transportadora, max(r.nome_transportadora)::varchar, max(r.tipo_transp)::varchar, r.sig_origem,
         count(*)::integer, sum(r.peso_taxado)::numeric(19,4), sum(r.receita)::numeric(19,4),
         sum(r.custo)::numeric(19,4), sum(r.margem)::numeric(19,4),
         (case when sum(r.receita) = 0 then 0 else round(sum(r.margem) * 100 / sum(r.receita), 2) end)::numeric(19,4)
    from dbo.view_relatorio_rpo(dt_ini, dt_fim, origem, transp, modal) r
   group by r.sig_transportadora, r.sig_origem
   order by r.sig_transportadora, r.sig_origem;
end;
$$;

-- The bags of a location (all locations when empty) in the statuses asked ("1" takes it): in use,
-- withdrawn, lost.
create function dbo.relatorio_sacos_estoque(sigla varchar(3), ativo varchar(1), inativo varchar(1), perdido varchar(1))
returns table (numero_saco integer, sig_local varchar, flg_ativo varchar, situacao varchar, data_cadastro timestamp,
               data_inativacao timestamp, valor_unitario numeric(19,4))
language sql stable as $$
  select s.numero_saco, s.sig_local::varchar, s.flg_ativo::varchar,
         (case s.flg_ativo when 'A' then 'ATIVO' when 'I' then 'INATIVO' else 'PERDIDO' end)::varchar,
         s.data_cadastro, s.data_inativacao, s.valor_unitario
    from dbo.cad_sacos s
   where (nullif(btrim($1), '') is null or s.sig_local = upper(btrim($1)))
     and ((s.flg_ativo = 'A' and $2 = '1') or (s.flg_ativo = 'I' and $3 = '1') or (s.flg_ativo = 'P' and $4 = '1'))
   order by s.sig_local, s.numero_saco
$$;

-- Shipment advice of day `dia`: its window runs from `dia` 06:00:00 to the next day 06:00:00.
-- The waybill selections take one row per note of a waybill leaving from an airport code, with
-- the destination's agent when there is one; `origem` (null: every origin) is the waybill's
-- origin, `destino` (null: every destination) its destination.
create function dbo.aviso_embarque_linhas_awb(origem varchar(3), destino varchar(3))
returns table (awb varchar, sig_transportadora varchar, tipo_tarifa varchar, data_awb timestamp, nome varchar,
               fax varchar, qtdevolumes integer, peso_taxado numeric(19,4), cod_grupoempresa integer,
               numero_nd integer, rem_nome varchar, dest_nome varchar, dest_cidade varchar, quant_tot_volume integer,
               quant_tot_pesotaxado numeric(19,4), data_emissao timestamp, rem_siglaaerea varchar,
               dest_siglaaerea varchar, tipo_tabela varchar, tipo_nd_ctrc varchar, ext_cod_ctrc integer,
               emergencia_valor numeric(19,4), sig_destino varchar, status varchar, imprimir varchar,
               sig_origem varchar, nome_cliente varchar, observacao varchar, nd_status varchar,
               entregue boolean)
language sql stable as $$
  select a.awb, a.sig_transportadora, a.tipo_tarifa, a.data_awb, g.nome::varchar, g.fax::varchar, a.qtdevolumes,
         a.peso_taxado, i.cod_grupoempresa, i.numero_nd, n.rem_nome::varchar, n.dest_nome::varchar,
         n.dest_cidade::varchar, n.quant_tot_volume, n.quant_tot_pesotaxado, n.data_emissao, a.sig_origem,
         a.sig_destino, n.tipo_tabela, n.tipo_nd_ctrc, n.ext_cod_ctrc, n.emergencia_valor, a.sig_destino, a.status,
         a.imprimir, a.sig_origem, a.nome_cliente, a.observacao, n.status, n.ext_data_entrega_realizada is not null
    from dbo.awb a
    join dbo.siglaaerea s on s.sigla = a.sig_origem
    join dbo.awb_nds i on i.sig_transportadora = a.sig_transportadora and i.sig_awb = a.awb
    join dbo.nota_despacho n on n.cod_grupoempresa = i.cod_grupoempresa and n.numero_nd = i.numero_nd
    left join dbo.agente_vigente g on g.sigla = a.sig_destino
   where a.qtdevolumes <> 0
     and coalesce(n.tipo_nd_ctrc, '') not in ('M', 'T')
     and coalesce(a.status, '') <> 'C'
     and ($1 is null or a.sig_origem = $1)
     and ($2 is null or a.sig_destino = $2)
$$;

-- E: shipped in the window, both ends included; printed on the advice; not to "SAO".
create function dbo.view_relatorio_aviso_embarque_e(dia date, origem varchar(3), destino varchar(3))
returns setof dbo.aviso_embarque_linha
language sql stable as $$
  select l.awb, l.sig_transportadora, l.tipo_tarifa, l.data_awb, l.nome, l.fax, l.qtdevolumes, l.peso_taxado,
         l.cod_grupoempresa, l.numero_nd, l.rem_nome, l.dest_nome, l.dest_cidade, l.quant_tot_volume,
         l.quant_tot_pesotaxado, l.data_emissao, l.rem_siglaaerea, l.dest_siglaaerea, l.tipo_tabela, l.tipo_nd_ctrc,
         l.ext_cod_ctrc, l.emergencia_valor, l.sig_destino, l.status, l.imprimir, l.sig_origem
    from dbo.aviso_embarque_linhas_awb($2, $3) l
   where l.data_awb >= $1 + time '06:00' and l.data_awb <= $1 + 1 + time '06:00'
     and coalesce(l.sig_destino, '') <> 'SAO'
     and l.imprimir = 'S'
$$;

-- P: issued before the window and not delivered yet; printed on the advice; not to "SAO".
create function dbo.view_relatorio_aviso_embarque_p(dia date, origem varchar(3), destino varchar(3))
returns setof dbo.aviso_embarque_linha
language sql stable as $$
  select l.awb, l.sig_transportadora, l.tipo_tarifa, l.data_awb, l.nome, l.fax, l.qtdevolumes, l.peso_taxado,
         l.cod_grupoempresa, l.numero_nd, l.rem_nome, l.dest_nome, l.dest_cidade, l.quant_tot_volume,
         l.quant_tot_pesotaxado, l.data_emissao, l.rem_siglaaerea, l.dest_siglaaerea, l.tipo_tabela, l.tipo_nd_ctrc,
         l.ext_cod_ctrc, l.emergencia_valor, l.sig_destino, l.status, l.imprimir, l.sig_origem
    from dbo.nota_despacho n
   -- From the notes not delivered, a few among millions, each item found by its note.
   cross join lateral (select * from dbo.aviso_embarque_linhas_awb($2, $3) w
                        where w.cod_grupoempresa = n.cod_grupoempresa and w.numero_nd = n.numero_nd
                       offset 0) l
   where l.data_awb < $1 + time '06:00'
     and n.ext_data_entrega_realizada is null and coalesce(n.status, '') <> 'C'
     and coalesce(l.sig_destino, '') <> 'SAO'
     and l.imprimir = 'S'
$$;

-- R: to be picked up at the airport: issued up to the window's end, not delivered, and not
-- printed on the advice or marked "RETIRA" in the client's name or the remarks ("SAO" included).
create function dbo.view_relatorio_aviso_embarque_r(dia date, origem varchar(3), destino varchar(3))
returns setof dbo.aviso_embarque_linha
language sql stable as $$
  select l.awb, l.sig_transportadora, l.tipo_tarifa, l.data_awb, l.nome, l.fax, l.qtdevolumes, l.peso_taxado,
         l.cod_grupoempresa, l.numero_nd, l.rem_nome, l.dest_nome, l.dest_cidade, l.quant_tot_volume,
         l.quant_tot_pesotaxado, l.data_emissao, l.rem_siglaaerea, l.dest_siglaaerea, l.tipo_tabela, l.tipo_nd_ctrc,
         l.ext_cod_ctrc, l.emergencia_valor, l.sig_destino, l.status, l.imprimir, l.sig_origem
    from dbo.nota_despacho n
   -- From the notes not delivered, a few among millions, each item found by its note.
   cross join lateral (select * from dbo.aviso_embarque_linhas_awb($2, $3) w
                        where w.cod_grupoempresa = n.cod_grupoempresa and w.numero_nd = n.numero_nd
                       offset 0) l
   where l.data_awb <= $1 + 1 + time '06:00'
     and n.ext_data_entrega_realizada is null and coalesce(n.status, '') <> 'C'
     and (l.imprimir = 'N' or upper(coalesce(l.nome_cliente, '')) like '%RETIRA%'
          or upper(coalesce(l.observacao, '')) like '%RETIRA%')
$$;

-- S and L: the free dispatch notes without a waybill issued before day `dia` (the day itself is
-- not taken), to another airport (`mesma` false) or within their own (`mesma` true), of the
-- destination given (null: any).
create function dbo.aviso_embarque_notas_sem_awb(dia date, destino varchar(3), mesma boolean)
returns setof dbo.aviso_embarque_linha
language sql stable as $$
  select null::varchar, null::varchar, null::varchar, null::timestamp, null::varchar, null::varchar, null::integer,
         null::numeric(19,4), n.cod_grupoempresa, n.numero_nd, n.rem_nome::varchar, n.dest_nome::varchar,
         null::varchar, n.quant_tot_volume, n.quant_tot_pesotaxado, n.data_emissao, n.rem_siglaaerea::varchar,
         n.dest_siglaaerea::varchar, null::varchar, null::varchar, null::integer, null::numeric(19,4), null::varchar,
         null::varchar, null::varchar, null::varchar
    from dbo.nota_despacho n
   where n.ext_cod_awb is null and n.status = 'L'
     and coalesce(n.tipo_nd_ctrc, '') not in ('T', 'M')
     and coalesce(n.preemissao, '') <> 'S'
     and (n.rem_siglaaerea = n.dest_siglaaerea) = $3
     and n.data_emissao < $1
     and ($2 is null or n.dest_siglaaerea = $2)
$$;

create function dbo.view_relatorio_aviso_embarque_s(dia date, destino varchar(3))
returns setof dbo.aviso_embarque_linha
language sql stable as $$
  select * from dbo.aviso_embarque_notas_sem_awb($1, $2, false)
$$;

create function dbo.view_relatorio_aviso_embarque_l(dia date, destino varchar(3))
returns setof dbo.aviso_embarque_linha
language sql stable as $$
  select * from dbo.aviso_embarque_notas_sem_awb($1, $2, true)
$$;

-- Builds the advice of one request in tmp_aviso_embarque (rows marked by their section: E, P,
-- S, R, L) from the five selections of day `dia`, taking the sections the flags ask for ("S"):
-- shipped, without waybill, pending, picked up at the airport, local distribution. `origem` is
-- the company group's airport (null: every origin; the notes without waybill take none);
-- `destino` the destination airport (null: every one). Answers the request's number.
create function dbo.stored_cria_tabela_aviso_embarque(somente_aviso varchar(1), sem_confrete varchar(1),
                                                      pendencias varchar(1), retira varchar(1), local varchar(1),
                                                      dia date, origem varchar(3), destino varchar(3))
returns integer
-- The five selections read a few thousand rows by index: compiling them would cost more.
language plpgsql volatile set jit = off as $$
declare
  pedido integer := dbo.novo_pedido_relatorio_awb('tmp_aviso_embarque');
  o varchar(3) := nullif(upper(btrim(stored_cria_tabela_aviso_embarque.origem)), '');
  d varchar(3) := nullif(upper(btrim(stored_cria_tabela_aviso_embarque.destino)), '');
begin
  if dia is null then
    raise exception 'Informe a data do aviso de embarque.';
  end if;
  insert into tmp_aviso_embarque
  select pedido, 'E', e.* from dbo.view_relatorio_aviso_embarque_e(dia, o, d) e where somente_aviso = 'S'
  union all
  select pedido, 'P', p.* from dbo.view_relatorio_aviso_embarque_p(dia, o, d) p where pendencias = 'S'
  union all
  select pedido, 'S', s.* from dbo.view_relatorio_aviso_embarque_s(dia, d) s where sem_confrete = 'S'
  union all
  select pedido, 'R', r.* from dbo.view_relatorio_aviso_embarque_r(dia, o, d) r where retira = 'S'
  union all
  select pedido, 'L', l.* from dbo.view_relatorio_aviso_embarque_l(dia, d) l where stored_cria_tabela_aviso_embarque.local = 'S';
  return pedido;
end;
$$;

-- The number of a waybill converted from a requisition (it carries an "R"): its digits read as a
-- whole number, then "R"; any other number as it is.
create function dbo.awb_requisicao(awb varchar)
returns varchar
language sql immutable as $$
  select case when upper($1) like '%R%' and regexp_replace($1, '[Rr]', '', 'g') ~ '^[0-9]{1,18}$'
              then regexp_replace($1, '[Rr]', '', 'g')::bigint::text || 'R'
              else $1 end::varchar
$$;

-- The flight and pick-up line of a waybill: the flight, its departure and arrival, when the cargo
-- was picked up and by whom; a piece without its value is left out (the blank after the pick-up
-- time is always there).
create function dbo.informativo_awb(voo integer, saida timestamp, chegada timestamp, retirada timestamp,
                                    responsavel varchar)
returns varchar
language sql immutable as $$
  select (coalesce('Vôo: ' || $1 || ' ', '')
       || coalesce('Dt.Saída: ' || to_char($2, 'DD/MM/YY HH24:MI') || ' ', '')
       || coalesce('Dt.Chegada: ' || to_char($3, 'DD/MM/YY HH24:MI') || ' ', '')
       || coalesce('Dt.Retida: ' || to_char($4, 'DD/MM/YY HH24:MI'), '') || ' '
       || coalesce('Resp.: ' || nullif($5, ''), ''))::varchar
$$;

-- The cargo list (TG-30) of the waybills, with the number a requisition's waybill is known by
-- (its digits without leading zeros and the "R") and the line of flight and pick-up. With both
-- dates, only waybills issued from `dt_ini` 00:00 to `dt_fim` 23:59:59.997; `nao_retirados`
-- takes only those not picked up yet, `sem_voo` only those without a flight.
create function dbo.view_relatorio_awb_periodo(dt_ini date, dt_fim date, nao_retirados boolean, sem_voo boolean)
returns table (awb varchar, awb_requisicao varchar, nome varchar, sig_origem varchar, sig_destino varchar,
               data_awb timestamp, qtdevolumes integer, peso_taxado numeric(19,4), total_awb numeric(19,4),
               data_previsao_chegada timestamp, data_chegada timestamp, sig_transportadora varchar,
               peso_real numeric(19,4), lacre varchar, observacao varchar, tipo_tarifa varchar, via varchar,
               vltotnf numeric(19,4), carga_prioritaria boolean, informativo varchar)
language sql stable as $$
  select a.awb, dbo.awb_requisicao(a.awb), t.nome::varchar, a.sig_origem, a.sig_destino, a.data_awb, a.qtdevolumes,
         a.peso_taxado, a.total_awb, a.data_previsao_chegada, a.data_chegada, a.sig_transportadora, a.peso_real,
         a.lacre, a.observacao, a.tipo_tarifa, a.via, a.vltotnf, a.carga_prioritaria,
         dbo.informativo_awb(a.voo, a.data_previsao_voo, a.data_chegada_voo, a.data_chegada, a.ds_resp_retirada)
    from dbo.awb a
    join dbo.transportadora t on t.sigla = a.sig_transportadora
   where ($1 is null or $2 is null
          or (a.data_awb >= $1 and a.data_awb <= $2 + interval '23:59:59.997'))
     and (not coalesce($3, false) or a.data_chegada is null)
     and (not coalesce($4, false) or a.voo is null)
$$;

-- The chartering spreadsheet: the waybills issued from `dtini` to the end of `dtfim` whose value
-- lies from `vlini` to `vlfim`, of the carrier and origin given (empty: any). `modal` is a
-- carrier kind ("A", "R", "E"; "T" or empty: any) or one service item "<description> [<tariff
-- type>-<service id>]". `duplicados` "S" takes only waybills sharing a dispatch note with another
-- waybill not cancelled. With `calcular_valor_awb` "1" the value is also recalculated by the
-- tariffs in force on the waybill's date (nothing is stored). The other arguments come with every
-- request of the screen and do not filter.
create function dbo.stored_relafretamento_awb(tipo varchar, duplicados varchar(1), dtini date, dtfim date,
                                              vlini numeric, vlfim numeric, sig_transportadora varchar(3),
                                              modal varchar, calcular_valor_awb varchar(1), sigorigem varchar(3),
                                              somente_criticas varchar(1), job varchar, id varchar)
returns table ("AWB" varchar, "Cia" varchar, "Tipo" varchar, "Emissão" varchar, "Origem" varchar,
               "Destino" varchar, "Tarifa" varchar, "Serviço" integer, "Volumes" integer, "Peso Real" numeric(19,4),
               "Peso Taxado" numeric(19,4), "Valor AWB" numeric(19,4), "Valor Calculado" numeric(19,4),
               "Diferença" numeric(19,4), "NDs" integer)
language plpgsql stable as $$
declare
  transp varchar(3) := nullif(upper(btrim(stored_relafretamento_awb.sig_transportadora)), '');
  origem varchar(3) := nullif(upper(btrim(stored_relafretamento_awb.sigorigem)), '');
  escolha varchar := btrim(coalesce(stored_relafretamento_awb.modal, ''));
  item text[] := regexp_match(escolha, '\[([A-Za-z])-([0-9]+)\]$');
  kind varchar(1) := case when item is null and escolha ~ '^[AREare]$' then upper(escolha) end;
  recalcula boolean := stored_relafretamento_awb.calcular_valor_awb = '1';
  linha record;
  calculado numeric(19,4);
begin
  if escolha <> '' and item is null and kind is null and upper(escolha) <> 'T' then
    raise exception 'Modalidade de frete inválida: %', escolha;
  end if;
  for linha in
    select a.*, t.tipo_transp as kind_transp
      from dbo.awb a
      join dbo.transportadora t on t.sigla = a.sig_transportadora
     where a.data_awb >= dtini and a.data_awb < dtfim + 1
       and coalesce(a.status, '') <> 'C'
       and a.total_awb between coalesce(vlini, 0) and coalesce(vlfim, 99999999)
       and (transp is null or a.sig_transportadora = transp)
       and (origem is null or a.sig_origem = origem)
       and (kind is null or t.tipo_transp = kind)
       and (item is null or (a.tipo_tarifa = upper(item[1]) and a.id_servico = item[2]::integer))
       and (coalesce(duplicados, 'N') <> 'S' or exists (
             select 1 from dbo.awb_nds i
               join dbo.awb_nds o on o.cod_grupoempresa = i.cod_grupoempresa and o.numero_nd = i.numero_nd
                                 and (o.sig_transportadora, o.sig_awb) <> (i.sig_transportadora, i.sig_awb)
               join dbo.awb oa on oa.sig_transportadora = o.sig_transportadora and oa.awb = o.sig_awb
                              and coalesce(oa.status, '') <> 'C'
              where i.sig_transportadora = a.sig_transportadora and i.sig_awb = a.awb))
     order by a.data_awb, a.sig_transportadora, a.awb
  loop
    calculado := null;
    if recalcula then
      calculado := dbo.valor_recalculado_awb(linha.sig_transportadora, linha.awb);
    end if;
    "AWB" := linha.awb;
    "Cia" := linha.sig_transportadora;
    "Tipo" := linha.kind_transp;
    "Emissão" := to_char(linha.data_awb, 'DD/MM/YYYY HH24:MI');
    "Origem" := linha.sig_origem;
    "Destino" := linha.sig_destino;
    "Tarifa" := linha.tipo_tarifa;
    "Serviço" := linha.id_servico;
    "Volumes" := linha.qtdevolumes;
    "Peso Real" := linha.peso_real;
    "Peso Taxado" := linha.peso_taxado;
    "Valor AWB" := linha.total_awb;
    "Valor Calculado" := calculado;
    "Diferença" := case when calculado is null then null else linha.total_awb - calculado end;
    "NDs" := linha.qtde_nds;
    return next;
  end loop;
end;
$$;

-- The freight the tariffs in force on the waybill's date give for it now (null when they refuse
-- it): the waybill's own inputs priced again by the calculation, nothing stored.
create function dbo.valor_recalculado_awb(sigla varchar(3), numero varchar(20))
returns numeric(19,4)
language plpgsql stable as $$
declare
  a dbo.awb;
  c record;
begin
  select * into a from dbo.awb w where w.sig_transportadora = sigla and w.awb = numero;
  if not found then
    return null;
  end if;
  select * into c from dbo.stored_calcula_awb(
    a.tipo_tarifa, a.sig_transportadora, a.sig_origem, a.sig_destino, a.cod_tarifaespecifica, a.peso_taxado,
    'S', 0, a.tx_minima, a.tx_ter_destino, a.tx_combustivel, a.carga_prioritaria, a.data_awb, a.awb,
    a.via, a.via_destino, a.id_cidade_orig, a.id_cidade_dest, a.valor_dec_transp, a.advalorem, a.peso_real,
    a.id_servico, a.aliquota_icms, a.tx_ter_origem, a.redespacho, a.tx_agente, a.icms, a.tp_entrega_coleta, null,
    a.conteudo);
  if c.ret_msg is not null then
    return null;
  end if;
  return c.calculo_awb;
end;
$$;

-- The waybills issued from `data_inicial` to the end of `data_final` ("dd/mm/yyyy" texts), of the
-- origin and destination given (empty: any), for the report of waybills by period.
create function dbo.relatorio_awb_periodo_proc(data_inicial varchar, data_final varchar, origem varchar, destino varchar)
returns table (awb varchar, sig_transportadora varchar, nome_transportadora varchar, sig_origem varchar,
               sig_destino varchar, data_awb timestamp, qtdevolumes integer, peso_real numeric(19,4),
               peso_taxado numeric(19,4), total_awb numeric(19,4), status varchar)
language sql stable as $$
  select a.awb, a.sig_transportadora, t.nome::varchar, a.sig_origem, a.sig_destino, a.data_awb, a.qtdevolumes,
         a.peso_real, a.peso_taxado, a.total_awb, a.status
    from dbo.awb a
    join dbo.transportadora t on t.sigla = a.sig_transportadora
   where a.data_awb >= to_date($1, 'DD/MM/YYYY') and a.data_awb < to_date($2, 'DD/MM/YYYY') + 1
     and (nullif(btrim($3), '') is null or a.sig_origem = upper(btrim($3)))
     and (nullif(btrim($4), '') is null or a.sig_destino = upper(btrim($4)))
   order by a.data_awb, a.sig_transportadora, a.awb
$$;

-- The cargo list printed for one carrier: the gathered waybills (in the order gathered) that the
-- report data of the filters hold.
create function dbo.relatorio_relacao_carga(dt_ini date, dt_fim date, nao_retirados boolean, sem_voo boolean,
                                            transp varchar(3), awbs varchar[])
returns table (awb varchar, awb_requisicao varchar, nome varchar, sig_origem varchar, sig_destino varchar,
               data_awb timestamp, qtdevolumes integer, peso_taxado numeric(19,4), total_awb numeric(19,4),
               data_previsao_chegada timestamp, data_chegada timestamp, sig_transportadora varchar,
               peso_real numeric(19,4), lacre varchar, observacao varchar, tipo_tarifa varchar, via varchar,
               vltotnf numeric(19,4), carga_prioritaria boolean, informativo varchar)
language sql stable as $$
  select v.* from dbo.view_relatorio_awb_periodo($1, $2, $3, $4) v
   where v.sig_transportadora = upper(btrim($5)) and v.awb = any($6)
   order by array_position($6, v.awb)
$$;
