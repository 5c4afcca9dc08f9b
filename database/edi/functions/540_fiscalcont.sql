-- The files of the fiscal accounting system (database/edi/FISCALCONT.md): the entries of the air
-- waybills the carriers charged, and the payroll of the self-employed road carriers. Written in
-- PL/pgSQL: they read the carrier invoices and the archive, built after this area.

-- The air waybills of a selection in one branch, with what the entries tell of each: the items
-- of a carrier invoice (`fatura` with its carrier), or the waybills in an archive box and bag.
create function fiscalcont.awbs_da_selecao(filial varchar, sigla_cia varchar, fatura varchar, caixa integer,
                                           saco integer)
returns table (sig_transportadora varchar, awb varchar, cnpj_transportadora varchar, data_emissao timestamp,
               data_entrada timestamp, valor numeric, fatura_cia varchar, chave_cte varchar, base_icms numeric,
               aliquota_icms numeric, valor_icms numeric)
language plpgsql stable as $$
begin
  return query
  with escolhidos as (
    select i.sig_transportadora, i.num_awb as awb, i.data_emissao, f.emissao_fat, i.valor, i.fatura
      from dbo.faturaciaitem i
      join dbo.faturacia f on f.sig_transportadora = i.sig_transportadora and f.fatura = i.fatura
     where awbs_da_selecao.fatura is not null and i.sig_transportadora = upper(btrim(sigla_cia))
       and i.fatura = btrim(awbs_da_selecao.fatura)
    union all
    select d.emp_docto, d.num_docto, null::timestamp, null::timestamp, 0::numeric, null::varchar
      from dbo.arquivo_documentos d
     where awbs_da_selecao.caixa is not null and d.cod_caixa = awbs_da_selecao.caixa
       and d.cod_saco = awbs_da_selecao.saco and d.tipo_docto = 'A'
  ), com_filial as (
    select e.*, (select g.filial from dbo.awb_nds n
                   join fiscalcont.exportacao_fiscal_fatura_cia_filial g on g.cod_grupoempresa = n.cod_grupoempresa
                  where n.sig_transportadora = e.sig_transportadora and n.sig_awb = e.awb
                  order by n.cod_grupoempresa, n.numero_nd limit 1) as filial_awb
      from escolhidos e
  )
  select c.sig_transportadora::varchar, c.awb::varchar, t.cnpj::varchar, coalesce(c.data_emissao, w.data_awb),
         coalesce(c.emissao_fat, w.data_awb), c.valor, c.fatura::varchar, a.chave::varchar, i.vbc, i.picms, i.vicms
    from com_filial c
    left join dbo.transportadora t on t.sigla = c.sig_transportadora
    left join dbo.awb w on w.sig_transportadora = c.sig_transportadora and w.awb = c.awb
    left join cte.aereo a on a.sig_transportadora = c.sig_transportadora and a.sig_awb = c.awb
    left join cte.icms00 i on i.idide = a.idide
   where c.filial_awb = awbs_da_selecao.filial
   order by c.sig_transportadora, c.awb;
end $$;

-- The lines of a branch's entries file (`tp_arquivo` 1) or entry items file (2) of the waybills
-- given. `importa` "G" writes the file, "R" is the spreadsheet's request (the same lines).
create function fiscalcont.linhas_entradas(tp_arquivo varchar, dt_escrita varchar, filial varchar,
                                           sigla_cia varchar, fatura varchar, caixa integer, saco integer)
returns table (linha text)
language plpgsql stable as $$
declare
  mes text := btrim(coalesce(dt_escrita, ''));
begin
  if mes !~ '^(0[1-9]|1[0-2])[0-9]{4}$' then
    raise exception 'Mês / Ano de escrituração inválido: "%". Informe mm/aaaa.', coalesce(dt_escrita, '');
  end if;
  if tp_arquivo = '1' then
    return query
    select dbo.edi_texto(filial, 2) || mes || dbo.edi_texto(a.cnpj_transportadora, 14)
           || case when a.chave_cte is null then 'AWB' else 'CTE' end || dbo.edi_texto(a.awb, 20)
           || coalesce(to_char(a.data_emissao, 'DDMMYYYY'), repeat(' ', 8))
           || coalesce(to_char(a.data_entrada, 'DDMMYYYY'), repeat(' ', 8))
           || dbo.edi_valor(a.valor, 15, 2, 'valor do documento') || dbo.edi_valor(a.base_icms, 15, 2, 'base do ICMS')
           || dbo.edi_valor(a.aliquota_icms, 5, 2, 'alíquota do ICMS') || dbo.edi_valor(a.valor_icms, 15, 2, 'ICMS')
           || dbo.edi_texto(a.chave_cte, 44) || dbo.edi_texto(a.fatura_cia, 20) || dbo.edi_texto(a.sig_transportadora, 3)
           || repeat(' ', 22)
      from fiscalcont.awbs_da_selecao(filial, sigla_cia, fatura, caixa, saco) a;
  elsif tp_arquivo = '2' then
    return query
    with notas as (
      select a.awb, a.valor, n.cod_grupoempresa, n.numero_nd, g.sigla,
             case d.cif_fob when 'C' then d.rem_cod_cnpj_cpf when 'F' then d.dest_cod_cnpj_cpf else d.ter_cod_cnpj_cpf end
               as pagador,
             coalesce(d.quant_tot_pesotaxado, 0) as peso,
             row_number() over (partition by a.sig_transportadora, a.awb order by n.cod_grupoempresa, n.numero_nd) as item,
             count(*) over (partition by a.sig_transportadora, a.awb) as itens,
             sum(coalesce(d.quant_tot_pesotaxado, 0)) over (partition by a.sig_transportadora, a.awb) as peso_total,
             a.sig_transportadora
        from fiscalcont.awbs_da_selecao(filial, sigla_cia, fatura, caixa, saco) a
        join dbo.awb_nds n on n.sig_transportadora = a.sig_transportadora and n.sig_awb = a.awb
        join dbo.nota_despacho d on d.cod_grupoempresa = n.cod_grupoempresa and d.numero_nd = n.numero_nd
        left join dbo.grupoempresa g on g.codigo = n.cod_grupoempresa
    ), partes as (
      select x.*, round(case when x.peso_total > 0 then x.valor * x.peso / x.peso_total else x.valor / x.itens end, 2)
               as parte
        from notas x
    ), rateio as (
      select p.*, case when p.item = p.itens
                       then p.valor - coalesce(sum(p.parte) over (partition by p.sig_transportadora, p.awb order by p.item
                                                                rows between unbounded preceding and 1 preceding), 0)
                       else p.parte end as valor_nota
        from partes p
    )
    select dbo.edi_texto(filial, 2) || mes || dbo.edi_texto(r.awb, 20) || dbo.edi_numero(r.item, 3, 'item')
           || dbo.edi_texto(r.sigla, 3) || dbo.edi_numero(r.numero_nd, 9, 'nota de despacho')
           || dbo.edi_texto(r.pagador, 14) || dbo.edi_valor(r.valor_nota, 15, 2, 'valor da nota') || repeat(' ', 28)
      from rateio r
     order by r.sig_transportadora, r.awb, r.item;
  else
    raise exception 'Tipo de arquivo fiscal desconhecido: %.', coalesce(tp_arquivo, '');
  end if;
end $$;

create function dbo.stored_exporta_fiscalcont_awb_fatura_new(importa varchar(1), dt_escrita varchar(6),
                                                             tp_arquivo varchar(1), filial varchar(2),
                                                             sigla_cia varchar(3), fatura varchar(30))
returns table (linha text)
language plpgsql stable as $$
begin
  return query select l.linha from fiscalcont.linhas_entradas(tp_arquivo, dt_escrita, filial, sigla_cia, fatura,
                                                              null, null) l;
end $$;

-- The export by dispatch letter ("Envio") is refused with its reason: the system keeps no register
-- of the letters the waybills are sent in, so no letter names any waybill.
create function dbo.stored_exporta_fiscalcont_awb_envio_new(importa varchar(1), dt_escrita varchar(6),
                                                            tp_arquivo varchar(1), filial varchar(2), envio integer)
returns table (linha text)
language plpgsql stable as $$
begin
  raise exception 'A exportação por carta (Envio) não está disponível: não há cadastro das cartas de envio de AWBs.';
end $$;

create function dbo.stored_exporta_fiscalcont_awb_caixa_new(importa varchar(1), dt_escrita varchar(6),
                                                            tp_arquivo varchar(1), filial varchar(2), caixa integer,
                                                            saco integer)
returns table (linha text)
language plpgsql stable as $$
begin
  return query select l.linha from fiscalcont.linhas_entradas(tp_arquivo, dt_escrita, filial, null, null,
                                                              caixa, saco) l;
end $$;

-- The spreadsheets of the entries: one row per waybill of every branch, its fields apart.
create function dbo.stored_exporta_fiscalcont_awb_fatura_new_relgeral(sigla_cia varchar, fatura varchar,
                                                                      dt_escrita varchar)
returns table ("Filial" varchar, "Transp." varchar, "AWB" varchar, "CNPJ Emissor" varchar, "Emissão" timestamp,
               "Entrada" timestamp, "Valor" numeric, "Chave CT-e" varchar, "Base ICMS" numeric, "Alíquota" numeric,
               "ICMS" numeric, "Fatura" varchar, "Mês" varchar)
language plpgsql stable as $$
begin
  return query
  select f.filial, a.sig_transportadora, a.awb, a.cnpj_transportadora, a.data_emissao, a.data_entrada, a.valor,
         a.chave_cte, a.base_icms, a.aliquota_icms, a.valor_icms, a.fatura_cia, dt_escrita
    from fiscalcont.exportacao_fiscal_fatura_cia_filial f
   cross join lateral fiscalcont.awbs_da_selecao(f.filial, sigla_cia, fatura, null, null) a
   order by f.filial, a.awb;
end $$;

create function dbo.stored_exporta_fiscalcont_awb_envio_new_relgeral(envio integer, dt_escrita varchar)
returns table ("Filial" varchar, "AWB" varchar)
language plpgsql stable as $$
begin
  raise exception 'A exportação por carta (Envio) não está disponível: não há cadastro das cartas de envio de AWBs.';
end $$;

create function dbo.stored_exporta_fiscalcont_awb_caixa_new_relgeral(caixa integer, saco integer, dt_escrita varchar)
returns table ("Filial" varchar, "Transp." varchar, "AWB" varchar, "CNPJ Emissor" varchar, "Emissão" timestamp,
               "Valor" numeric, "Chave CT-e" varchar, "Base ICMS" numeric, "Alíquota" numeric, "ICMS" numeric,
               "Mês" varchar)
language plpgsql stable as $$
begin
  return query
  select f.filial, a.sig_transportadora, a.awb, a.cnpj_transportadora, a.data_emissao, a.valor, a.chave_cte,
         a.base_icms, a.aliquota_icms, a.valor_icms, dt_escrita
    from fiscalcont.exportacao_fiscal_fatura_cia_filial f
   cross join lateral fiscalcont.awbs_da_selecao(f.filial, null, null, caixa, saco) a
   order by f.filial, a.awb;
end $$;

-- Payroll of the self-employed carriers: an uploaded file and its lines, each call one row.
create function dbo.stored_iae_arquivo_folha_pagto_tac(tipo varchar(1), id_arquivo integer,
                                                       usuario_inclusao_arquivo varchar(15),
                                                       inout ret_id_arquivo integer)
language plpgsql as $$
begin
  if tipo <> 'I' then
    raise exception 'Operação % não prevista para o arquivo de folha de pagamento.', coalesce(tipo, '');
  end if;
  insert into dbo.arquivo_folha_pagto_tac (usuario_inclusao_arquivo)
  values (dbo.usuario_carimbo(usuario_inclusao_arquivo))
  returning arquivo_folha_pagto_tac.id_arquivo into ret_id_arquivo;
end $$;

-- The lines of an uploaded file, all in one call, in the order given (the header already left out).
create function dbo.stored_iae_arquivo_folha_pagto_tac_linha(tipo varchar(1), id_arquivo integer, linhas text[])
returns integer
language plpgsql as $$
declare
  gravadas integer;
begin
  if tipo <> 'I' then
    raise exception 'Operação % não prevista para as linhas da folha de pagamento.', coalesce(tipo, '');
  end if;
  insert into dbo.arquivo_folha_pagto_tac_linha (id_arquivo, linha)
  select stored_iae_arquivo_folha_pagto_tac_linha.id_arquivo, l.linha
    from unnest(linhas) with ordinality l(linha, ordem) order by l.ordem;
  get diagnostics gravadas = row_count;
  return gravadas;
end $$;

-- A decimal of the payroll layout ("1.234,56" or "1234,56" or "1234.56"); refused naming the
-- field and line when it is not one.
create function fiscalcont.decimal_folha(texto text, campo text, numero_linha integer) returns numeric
language plpgsql immutable as $$
declare
  limpo text := btrim(coalesce(texto, ''));
begin
  if limpo ~ '^-?[0-9]{1,3}(\.[0-9]{3})*,[0-9]{1,4}$' or limpo ~ '^-?[0-9]+,[0-9]{1,4}$' then
    return replace(replace(limpo, '.', ''), ',', '.')::numeric;
  elsif limpo ~ '^-?[0-9]+(\.[0-9]{1,4})?$' then
    return limpo::numeric;
  end if;
  raise exception 'Linha %: o campo % não é um valor ("%").', numero_linha, campo, limpo;
end $$;

-- Interprets the stored lines of a payroll file into fiscalcont.folha_tac1 (layout in
-- FISCALCONT.md). A line out of the layout refuses the whole file, naming the line (counted in
-- the file, its header being line 1); the file's earlier rows are replaced by a new run.
create function dbo.stored_importa_arquivo_folha_pagto_tac(id_arquivo integer, usuario varchar(15))
returns void
language plpgsql as $$
declare
  l record;
  campos text[];
  numero integer := 1;
begin
  delete from fiscalcont.folha_tac1 f where f.id_arquivo = stored_importa_arquivo_folha_pagto_tac.id_arquivo;
  for l in select a.linha from dbo.arquivo_folha_pagto_tac_linha a
            where a.id_arquivo = stored_importa_arquivo_folha_pagto_tac.id_arquivo order by a.id_linha loop
    numero := numero + 1;
    campos := string_to_array(l.linha, ';');
    if array_length(campos, 1) not in (11, 12) or (array_length(campos, 1) = 12 and btrim(campos[12]) <> '') then
      raise exception 'Linha %: esperados 11 campos separados por ";", há %.', numero, array_length(campos, 1);
    end if;
    if btrim(campos[1]) !~ '^[0-9]{1,2}$' then
      raise exception 'Linha %: a filial "%" não é um número de até 2 dígitos.', numero, btrim(campos[1]);
    end if;
    if btrim(campos[2]) !~ '^(0[1-9]|1[0-2])/[0-9]{4}$' then
      raise exception 'Linha %: a referência "%" não é um mês mm/aaaa.', numero, btrim(campos[2]);
    end if;
    if btrim(campos[3]) !~ '^[0-9]{11}$' then
      raise exception 'Linha %: o CPF "%" não tem 11 dígitos.', numero, btrim(campos[3]);
    end if;
    if btrim(campos[4]) = '' then
      raise exception 'Linha %: falta o nome do transportador.', numero;
    end if;
    if btrim(campos[5]) !~ '^[0-9]{0,11}$' then
      raise exception 'Linha %: o PIS "%" não é um número de até 11 dígitos.', numero, btrim(campos[5]);
    end if;
    insert into fiscalcont.folha_tac1 (id_arquivo, numero_linha, fil_dp, dif, cpf, nome, pis, valor_frete, base_inss,
                                       inss, sest_senat, irrf, liquido)
    values (stored_importa_arquivo_folha_pagto_tac.id_arquivo, numero, btrim(campos[1])::integer, btrim(campos[2]),
            btrim(campos[3]), left(upper(btrim(campos[4])), 60), nullif(btrim(campos[5]), ''),
            fiscalcont.decimal_folha(campos[6], 'VALOR_FRETE', numero),
            fiscalcont.decimal_folha(campos[7], 'BASE_INSS', numero),
            fiscalcont.decimal_folha(campos[8], 'INSS', numero),
            fiscalcont.decimal_folha(campos[9], 'SEST_SENAT', numero),
            fiscalcont.decimal_folha(campos[10], 'IRRF', numero),
            fiscalcont.decimal_folha(campos[11], 'LIQUIDO', numero));
  end loop;
  update dbo.arquivo_folha_pagto_tac a set dt_processamento = localtimestamp
   where a.id_arquivo = stored_importa_arquivo_folha_pagto_tac.id_arquivo;
end $$;

-- The import result sheet: the carriers' rows of the file.
create function dbo.stored_importa_arquivo_folha_pagto_tac_relatorio(id_arquivo integer)
returns table ("Linha" integer, "Filial" integer, "Referência" varchar, "CPF" varchar, "Nome" varchar,
               "Frete" numeric, "INSS" numeric, "SEST/SENAT" numeric, "IRRF" numeric, "Líquido" numeric)
language plpgsql stable as $$
begin
  return query
  select f.numero_linha, f.fil_dp, f.dif, f.cpf, f.nome, f.valor_frete, f.inss, f.sest_senat, f.irrf, f.liquido
    from fiscalcont.folha_tac1 f where f.id_arquivo = stored_importa_arquivo_folha_pagto_tac_relatorio.id_arquivo
   order by f.numero_linha;
end $$;

-- The branches of a month's payroll.
create function fiscalcont.filiais_folha_tac(dif varchar) returns table (fil_dp integer)
language plpgsql stable as $$
begin
  return query select distinct f.fil_dp from fiscalcont.folha_tac1 f where f.dif = filiais_folha_tac.dif
                order by f.fil_dp;
end $$;

-- The lines of a branch's payroll file of the month (`dif_rel` mm/yyyy): one per carrier.
create function dbo.stored_exporta_fiscalcont_tac_new(importa varchar(1), dif_rel varchar(7), fil_dp integer)
returns table (linha text)
language plpgsql stable as $$
begin
  return query
  select dbo.edi_numero(stored_exporta_fiscalcont_tac_new.fil_dp, 2, 'filial') || replace(dif_rel, '/', '')
         || dbo.edi_texto(f.cpf, 11) || dbo.edi_texto(max(f.nome), 40)
         || dbo.edi_numero(coalesce(nullif(max(f.pis), ''), '0')::bigint, 11, 'PIS')
         || dbo.edi_valor(sum(f.valor_frete), 15, 2, 'frete') || dbo.edi_valor(sum(f.base_inss), 15, 2, 'base do INSS')
         || dbo.edi_valor(sum(f.inss), 15, 2, 'INSS') || dbo.edi_valor(sum(f.sest_senat), 15, 2, 'SEST/SENAT')
         || dbo.edi_valor(sum(f.irrf), 15, 2, 'IRRF') || dbo.edi_valor(sum(f.liquido), 15, 2, 'líquido')
    from fiscalcont.folha_tac1 f
   where f.dif = dif_rel and f.fil_dp = stored_exporta_fiscalcont_tac_new.fil_dp
   group by f.cpf
   order by f.cpf;
end $$;

create function dbo.stored_exporta_fiscalcont_tac_new_relatorio(dif_rel varchar)
returns table ("Filial" integer, "CPF" varchar, "Nome" varchar, "Frete" numeric, "Base INSS" numeric, "INSS" numeric,
               "SEST/SENAT" numeric, "IRRF" numeric, "Líquido" numeric)
language plpgsql stable as $$
begin
  return query
  select f.fil_dp, f.cpf, max(f.nome)::varchar, sum(f.valor_frete), sum(f.base_inss), sum(f.inss), sum(f.sest_senat),
         sum(f.irrf), sum(f.liquido)
    from fiscalcont.folha_tac1 f where f.dif = dif_rel
   group by f.fil_dp, f.cpf order by f.fil_dp, f.cpf;
end $$;
