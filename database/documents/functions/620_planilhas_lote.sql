-- The spreadsheets of the dispatch-note batch screen, each over the key rows of one batch
-- (tempdb.planfrete, by its name, in the batch's order). The report service runs them by their
-- catalogue ids with the batch name as a typed parameter.

-- One row of the freight sheet.
create type dbo.linha_planilha_frete as (cod_grupoempresa integer, "ND" integer, "Outros" varchar, "Cód.Serviço" integer, "Modalidade" varchar,
               "Origem" varchar, "Destino" varchar, "Data" varchar(19), "Data Entrega" varchar(19),
               "Notas Fiscais" varchar, "Vol." integer, "Peso" numeric, "TC" numeric, "TC Calc." varchar(1),
               "TE" numeric, "TE Calc." varchar(1), "TA" numeric, "TA Calc." varchar(1), "Via" varchar(3),
               "Tarifa" numeric, "Tarifa Calc." varchar(1), "Mercadoria" numeric, "Adval" numeric,
               "Adval Calc." varchar(1), "KMx2" integer, "HCA" numeric, "HCA Calc." varchar(1), "Escolta" numeric,
               "Escolta Calc." varchar(1), "Gris" numeric, "Gris Calc." varchar(1), "Emerg." numeric,
               "Emerg. Calc." varchar(1), "Redesp." numeric, "Redesp. Calc." varchar(1), "Embalagem" numeric,
               "Embalagem Calc." varchar(1), "Suframa" numeric, "Desconto" numeric, "Desconto Calc." varchar(1),
               "Total Frete" numeric, "Fatura" varchar(11), "CNPJ do Pagador" varchar(14), "Modal" varchar);

-- The freight sheet of the NDs of a batch, in the layout the freight import reads back: the
-- 44 columns "Grupo" to "Modal". Charges and their "Calc." flags: TC pick-up, TE delivery, TA
-- dispatch, Tarifa the tariff, Adval the ad valorem, KMx2 the kilometres run, HCA the hot
-- situation, Escolta the other charges, Gris the surcharge (its flag "S" when it is charged),
-- Emerg. the emergency, Redesp. the redispatch, Embalagem the packaging, Suframa and Desconto.
-- `por_nf`: one row per NF of the ND, its number in "Notas Fiscais".
create function dbo.planilha_frete_lote(lote varchar, por_nf boolean)
returns setof dbo.linha_planilha_frete
language sql stable as $$
  select n.cod_grupoempresa, n.numero_nd, n.outros, n.ext_id_servico, s.ds_servico,
         coalesce(n.rem_siglaaerea, n.rem_cidade), coalesce(n.dest_siglaaerea, n.dest_cidade),
         to_char(n.data_emissao, 'DD/MM/YYYY HH24:MI:SS'), to_char(n.ext_data_entrega_realizada, 'DD/MM/YYYY HH24:MI:SS'),
         coalesce(nf.numero_notafiscal,
                  (select string_agg(f.numero_notafiscal, ', ' order by f.sequencia_notafiscal)
                     from dbo.nota_despacho_notafiscal f
                    where f.cod_grupoempresa = n.cod_grupoempresa and f.numero_nd = n.numero_nd)),
         n.quant_tot_volume, n.quant_tot_pesotaxado,
         n.coleta_valor, n.coleta_calc, n.entrega_valor, n.entrega_calc, n.despacho_valor, n.despacho_calc,
         (case n.tipo_tabela when 'A' then 'AER' when 'E' then 'AER' when 'R' then 'ROD' when 'C' then 'ROD' end)::varchar(3),
         n.tarifa_valor, n.tarifa_calc, n.valor_tot_nota_fiscal, n.advalorem_valor, n.advalorem_calc,
         n.kmrodado_valor, n.hotsituation_valor, n.hotsituation_calc, n.outros_valor, n.outros_calc,
         n.acrescimo_valor, (case when coalesce(n.acrescimo_valor, 0) <> 0 then 'S' else 'N' end)::varchar(1),
         n.emergencia_valor, n.emergencia_calc, n.redespacho_valor, n.redespacho_calc,
         n.embalagem_valor, n.embalagem_calc, n.suframa_valor, n.desconto_valor, n.desconto_calc,
         n.valor_tot_frete_nd, n.ext_cod_fatura::varchar(11),
         (case n.cif_fob when 'C' then n.rem_cod_cnpj_cpf when 'F' then n.dest_cod_cnpj_cpf
                         when 'T' then n.ter_cod_cnpj_cpf end)::varchar(14),
         (case dbo.modal_cte_nd(n.cod_grupoempresa, n.numero_nd) when 'A' then 'AÉREO' when 'R' then 'RODOVIÁRIO' end)::varchar
    from tempdb.planfrete k
    join dbo.nota_despacho n on n.cod_grupoempresa = k.cod_grupoempresa and n.numero_nd = k.numero_nd
    left join dbo.servico s on s.id_servico = n.ext_id_servico
    left join dbo.nota_despacho_notafiscal nf
           on por_nf and nf.cod_grupoempresa = n.cod_grupoempresa and nf.numero_nd = n.numero_nd
   where k.lote = planilha_frete_lote.lote and not k.aux
   order by k.seq, nf.sequencia_notafiscal
$$;

create function dbo.stored_planilha_frete(nometabelatmp varchar)
returns setof dbo.linha_planilha_frete
language sql stable as $$ select * from dbo.planilha_frete_lote(nometabelatmp, false) $$;

create function dbo.stored_planilha_frete_nfs(nometabelatmp varchar)
returns setof dbo.linha_planilha_frete
language sql stable as $$ select * from dbo.planilha_frete_lote(nometabelatmp, true) $$;

-- Where the batch's NDs lie in the document archive: box, bag, the dates in and out.
create function dbo.stored_rel_arquivo_caixa(nometabelatmp varchar)
returns table (cod_grupoempresa integer, "ND" integer, "Emissão" timestamp, "Remetente" varchar, "Destinatário" varchar,
               "Caixa" integer, "Saco" integer, "Arquivado em" timestamp, "Arquivado por" varchar, "Saída" timestamp,
               "Anexo" varchar)
language sql stable as $$
  select n.cod_grupoempresa, n.numero_nd, n.data_emissao, n.rem_nome, n.dest_nome, a.cod_caixa, a.cod_saco,
         a.data_arquivo, a.usuario_arquivo, a.data_saida, a.anexo
    from tempdb.planfrete k
    join dbo.nota_despacho n on n.cod_grupoempresa = k.cod_grupoempresa and n.numero_nd = k.numero_nd
    left join dbo.arquivo_documentos a
           on a.tipo_docto = 'N' and upper(a.emp_docto) = upper(n.sigla_grupoempresa) and a.num_docto = n.numero_nd::text
          and not a.tp_malote_fiscal
   where k.lote = nometabelatmp and not k.aux
   order by k.seq
$$;

-- The commission base of the batch's NDs: company group and ND, its freight and service.
create function dbo.stored_planilha_comissao(nometabelatmp varchar)
returns table (cod_grupoempresa integer, "Sigla" varchar, "ND" integer, "Emissão" timestamp, "Pagador" varchar,
               "Serviço" integer, "Descrição do Serviço" varchar, "Frete" numeric)
language sql stable as $$
  select n.cod_grupoempresa, n.sigla_grupoempresa, n.numero_nd, n.data_emissao,
         dbo.pagador_nd(n.cif_fob, n.rem_nome, n.dest_nome, n.ter_nome), n.ext_id_servico, s.ds_servico,
         n.valor_tot_frete_nd
    from tempdb.planfrete k
    join dbo.nota_despacho n on n.cod_grupoempresa = k.cod_grupoempresa and n.numero_nd = k.numero_nd
    left join dbo.servico s on s.id_servico = n.ext_id_servico
   where k.lote = nometabelatmp and not k.aux
   order by n.cod_grupoempresa, n.numero_nd
$$;

-- The deliveries of the batch's NDs against their deadline.
create function dbo.stored_planilha_entregas(nometabelatmp varchar)
returns table (cod_grupoempresa integer, "ND" integer, "Emissão" timestamp, "Remetente" varchar, "Destinatário" varchar,
               "Cidade" varchar, "UF" varchar, "Previsão" timestamp, "Entrega" timestamp, "Recebedor" varchar,
               "Situação" varchar)
language sql stable as $$
  select n.cod_grupoempresa, n.numero_nd, n.data_emissao, n.rem_nome, n.dest_nome, n.dest_cidade, n.dest_estado,
         n.data_prevista_entrega, n.ext_data_entrega_realizada, n.ext_recebedor,
         (case
            when n.ext_data_entrega_realizada is not null and n.data_prevista_entrega is not null
                 and n.ext_data_entrega_realizada::date > n.data_prevista_entrega::date then 'Entregue com atraso'
            when n.ext_data_entrega_realizada is not null then 'Entregue'
            when n.data_prevista_entrega is not null and n.data_prevista_entrega::date < current_date then 'Pendente em atraso'
            else 'Pendente'
          end)::varchar
    from tempdb.planfrete k
    join dbo.nota_despacho n on n.cod_grupoempresa = k.cod_grupoempresa and n.numero_nd = k.numero_nd
   where k.lote = nometabelatmp and not k.aux
   order by k.seq
$$;

-- The check of the batch's fiscal documents, in list order: the number each line asked for
-- beside the ND's document and the state of its CT-e.
create function dbo.stored_planilha_conferencia_nd_docto_fiscal(nometabelatmp varchar)
returns table (cod_grupoempresa integer, "ND" integer, "Docto Informado" integer, "Docto Fiscal" varchar,
               "Tipo" varchar, "Chave CT-e" varchar, "Situação CT-e" varchar, "Frete" numeric, "Confere" varchar)
language sql stable as $$
  select n.cod_grupoempresa, n.numero_nd, k.numdocfiscal,
         coalesce(n.ext_cod_ctrc::text, n.ext_cod_house)::varchar,
         (case when n.ext_cod_ctrc is not null then 'CTR' when n.ext_cod_house is not null then 'CTA' end)::varchar,
         i.cd_cte, i.cm_autorizacao, n.valor_tot_frete_nd,
         (case when k.numdocfiscal = 0 then ''
               when k.numdocfiscal::text = coalesce(n.ext_cod_ctrc::text, n.ext_cod_house) then 'SIM'
               else 'NÃO' end)::varchar
    from tempdb.planfrete k
    join dbo.nota_despacho n on n.cod_grupoempresa = k.cod_grupoempresa and n.numero_nd = k.numero_nd
    left join lateral dbo.getcteinfbynd(n.cod_grupoempresa, n.numero_nd) i on true
   where k.lote = nometabelatmp and not k.aux
   order by k.seq
$$;
