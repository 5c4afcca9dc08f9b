-- The customers' sheet imports (dbo.planilha_* layouts): each stored_importa_planilha_* reads the
-- session's staging table (pg_temp.aux + the import's name), keeps what it found for every line
-- under the web session in tempdb.planilha_cliente_resultado, and the catalogue's
-- stored_planilha_* function lists those lines for the result sheet.

-- Empties the session's lines of one import (and every line older than a day).
create function dbo.limpa_resultado_planilha(sessao varchar, importacao varchar)
returns void
language plpgsql as $$
begin
  if coalesce(btrim(sessao), '') = '' then
    raise exception 'Sessão web não informada.';
  end if;
  delete from tempdb.planilha_cliente_resultado r
   where (r.id_sessao = sessao and r.importacao = limpa_resultado_planilha.importacao)
      or r.dh_inclusao < localtimestamp - interval '1 day';
end $$;

-- Where a dispatch note stands: issue, status, delivery and its last occurrence.
create function dbo.situacao_nd_planilha(grupo integer, nd integer)
returns jsonb
language sql stable as $$
  select jsonb_build_object(
           'grupo', n.cod_grupoempresa, 'nd', n.numero_nd, 'emissao', n.data_emissao, 'status', n.status,
           'remetente', n.rem_nome, 'destinatario', n.dest_nome, 'cidade_destino', n.dest_cidade,
           'uf_destino', n.dest_estado, 'entrega', n.ext_data_entrega_realizada,
           'ultima_ocorrencia', o.descricao, 'data_ultima_ocorrencia', o.data_hora)
    from dbo.nota_despacho n
    left join lateral (select h.data_hora, coalesce(c.descricao, h.observacao) as descricao
                         from dbo.historico_carga h
                         left join dbo.ocorrencia c on c.cod_ocorrencia = h.cod_ocorrencia
                        where h.tipo = 'E' and h.cod_grupoempresa = n.cod_grupoempresa and h.numero = n.numero_nd
                        order by h.data_hora desc, h.id desc limit 1) o on true
   where n.cod_grupoempresa = $1 and n.numero_nd = $2
$$;

-- A sheet's NF number as the notes keep it: blanks and leading zeros aside.
create function dbo.nf_planilha(texto varchar)
returns varchar
language sql immutable as $$
  select nullif(ltrim(btrim($1), '0'), '')
$$;

-- The notes (not cancelled) holding a sheet's NF: of the shipper when one is given, of a party
-- (shipper, recipient or third party) when a payer is given, of the NF's date when one is given;
-- where each stands, and its issue.
create function dbo.notas_da_nf_planilha(nota_fiscal varchar, remetente varchar, pagador varchar, data date)
returns table (dados jsonb, emissao timestamp)
language sql stable as $$
  select dbo.situacao_nd_planilha(n.cod_grupoempresa, n.numero_nd), n.data_emissao
    from dbo.nota_despacho_notafiscal f
    join dbo.nota_despacho n on n.cod_grupoempresa = f.cod_grupoempresa and n.numero_nd = f.numero_nd
   where dbo.nf_planilha(f.numero_notafiscal) = dbo.nf_planilha($1)
     and ($2 is null or n.rem_cod_cnpj_cpf = $2)
     and ($3 is null or $3 in (n.rem_cod_cnpj_cpf, n.dest_cod_cnpj_cpf, n.ter_cod_cnpj_cpf))
     and ($4 is null or f.data_notafiscal = $4)
     and coalesce(n.status, '') <> 'C'
$$;

-- NFs of shippers: every note (not cancelled) holding the NF of that shipper, or the line alone
-- when none does.
create function dbo.stored_importa_planilha_nfs(sessao varchar)
returns integer
language plpgsql as $$
declare
  quantas integer;
begin
  perform dbo.limpa_resultado_planilha(sessao, 'nfs');
  insert into tempdb.planilha_cliente_resultado (id_sessao, importacao, linha, dados)
  select sessao, 'nfs', row_number() over (order by a.linha, s.emissao), jsonb_build_object(
           'nota_fiscal', a.nota_fiscal, 'cnpj_remetente', a.cnpj_remetente) || coalesce(s.dados, '{}')
    from (select row_number() over () as linha, x.* from pg_temp.auxplannf x) a
    left join lateral dbo.notas_da_nf_planilha(a.nota_fiscal,
                                               regexp_replace(coalesce(a.cnpj_remetente, ''), '\D', '', 'g'),
                                               null, null) s on true;
  get diagnostics quantas = row_count;
  return quantas;
end $$;

-- Dispatch notes by key: where each stands (a key that names no note is listed alone).
create function dbo.stored_importa_planilha_nds(sessao varchar)
returns integer
language plpgsql as $$
declare
  quantas integer;
begin
  perform dbo.limpa_resultado_planilha(sessao, 'nds');
  insert into tempdb.planilha_cliente_resultado (id_sessao, importacao, linha, dados)
  select sessao, 'nds', a.linha,
         coalesce(dbo.situacao_nd_planilha(a.grupo, a.nd), jsonb_build_object('grupo', a.grupo, 'nd', a.nd,
                                                                                'status', 'ND não localizada'))
    from (select row_number() over () as linha, x.* from pg_temp.auxplannd x) a;
  get diagnostics quantas = row_count;
  return quantas;
end $$;

-- Dispatch notes priced again on the server and left as they were: each note's stored freight
-- and the freight the pricing gives now, or why it could not be priced.
create function dbo.stored_importa_planilha_nds_calcula(sessao varchar)
returns integer
language plpgsql as $$
declare
  a record;
  anterior numeric(19,4);
  novo numeric(19,4);
  critica text;
  quantas integer := 0;
begin
  perform dbo.limpa_resultado_planilha(sessao, 'nds_calcula');
  for a in select row_number() over () as linha, x.* from pg_temp.auxplanndcalcula x loop
    anterior := null;
    novo := null;
    critica := null;
    select n.valor_tot_frete_nd into anterior from dbo.nota_despacho n
     where n.cod_grupoempresa = a.grupo and n.numero_nd = a.nd;
    if not found then
      critica := 'ND não localizada';
    else
      begin
        perform dbo.stored_servico_calcula_nd_ext(a.grupo, a.nd);
        select n.valor_tot_frete_nd into novo from dbo.nota_despacho n
         where n.cod_grupoempresa = a.grupo and n.numero_nd = a.nd;
        -- The new price is only read: everything the pricing wrote is undone.
        raise exception using errcode = 'KV001', message = 'desfaz';
      exception
        when sqlstate 'KV001' then null;
        when others then critica := sqlerrm;
      end;
    end if;
    insert into tempdb.planilha_cliente_resultado (id_sessao, importacao, linha, dados)
    values (sessao, 'nds_calcula', a.linha,
            jsonb_build_object('grupo', a.grupo, 'nd', a.nd, 'frete_anterior', anterior, 'frete_novo', novo,
                               'diferenca', novo - anterior, 'critica', critica));
    quantas := quantas + 1;
  end loop;
  return quantas;
end $$;

-- The notes of a Toyota invoice sheet: each note with its invoice and values.
create function dbo.stored_importa_planilha_fatura_toyota(sessao varchar)
returns integer
language plpgsql as $$
declare
  quantas integer;
begin
  perform dbo.limpa_resultado_planilha(sessao, 'fatura_toyota');
  insert into tempdb.planilha_cliente_resultado (id_sessao, importacao, linha, dados)
  select sessao, 'fatura_toyota', a.linha,
         case when n.numero_nd is null
              then jsonb_build_object('grupo', a.grupo, 'nd', a.nd, 'critica', 'ND não localizada')
              else jsonb_build_object('grupo', n.cod_grupoempresa, 'nd', n.numero_nd, 'emissao', n.data_emissao,
                                      'fatura', n.ext_cod_fatura, 'remetente', n.rem_nome, 'destinatario', n.dest_nome,
                                      'valor_nf', n.valor_tot_nota_fiscal, 'frete', n.valor_tot_frete_nd,
                                      'critica', case when n.ext_cod_fatura is null then 'ND não faturada' end)
         end
    from (select row_number() over () as linha, x.* from pg_temp.auxplantoyota x) a
    left join dbo.nota_despacho n on n.cod_grupoempresa = a.grupo and n.numero_nd = a.nd;
  get diagnostics quantas = row_count;
  return quantas;
end $$;

-- Scopus NFs: every note (not cancelled) holding the NF whose shipper, recipient or third party
-- is the sheet's payer, on the sheet's date when it gives one.
create function dbo.stored_importa_planilha_nfs_scopus(sessao varchar)
returns integer
language plpgsql as $$
declare
  quantas integer;
begin
  perform dbo.limpa_resultado_planilha(sessao, 'nfs_scopus');
  insert into tempdb.planilha_cliente_resultado (id_sessao, importacao, linha, dados)
  select sessao, 'nfs_scopus', row_number() over (order by a.linha, s.emissao),
         jsonb_build_object('nota_fiscal', a.nota_fiscal, 'cidade_origem', a.cidade_origem,
                            'cidade_destino', a.cidade_destino, 'cnpj_pagador', a.cnpj_pagador,
                            'data_notafiscal', a.data_notafiscal) || coalesce(s.dados, '{}')
    from (select row_number() over () as linha, x.*, regexp_replace(coalesce(x.cnpj_pagador, ''), '\D', '', 'g') as pagador,
                 case when btrim(x.data_notafiscal) ~ '^\d{2}/\d{2}/\d{4}$'
                      then to_date(btrim(x.data_notafiscal), 'DD/MM/YYYY') end as data
            from pg_temp.auxplannfscopus x) a
    left join lateral dbo.notas_da_nf_planilha(a.nota_fiscal, null, a.pagador, a.data) s on true;
  get diagnostics quantas = row_count;
  return quantas;
end $$;

-- A Philips invoice: every NF of the invoice's notes with the CFOP, type and cost centre the
-- sheet gives it, and the sheet's NFs the invoice does not hold.
create function dbo.stored_importa_planilha_philips(sessao varchar, grupo integer, fatura varchar)
returns integer
language plpgsql as $$
declare
  quantas integer;
  numero integer := case when btrim(coalesce(fatura, '')) ~ '^\d{1,9}$' then btrim(fatura)::integer end;
begin
  perform dbo.limpa_resultado_planilha(sessao, 'philips');
  insert into tempdb.planilha_cliente_resultado (id_sessao, importacao, linha, dados)
  select sessao, 'philips', row_number() over (order by f.numero_nd, f.numero_notafiscal, a.linha),
         jsonb_build_object('fatura', btrim(coalesce(fatura, '')), 'grupo', f.cod_grupoempresa, 'nd', f.numero_nd,
                            'nota_fiscal', coalesce(f.numero_notafiscal, a.nota_fiscal), 'valor_nf', f.valor_notafiscal,
                            'frete', f.valor_tot_frete_nd, 'cfop', a.cfop, 'tipo', a.tipo,
                            'centro_custo', a.centro_custo,
                            'critica', case when f.numero_nd is null then 'NF fora da fatura'
                                            when a.linha is null then 'NF sem CFOP na planilha' end)
    from (select n.cod_grupoempresa, n.numero_nd, n.valor_tot_frete_nd, x.numero_notafiscal, x.valor_notafiscal
            from dbo.nota_despacho n
            join dbo.nota_despacho_notafiscal x on x.cod_grupoempresa = n.cod_grupoempresa and x.numero_nd = n.numero_nd
           where n.cod_grupoempresa = stored_importa_planilha_philips.grupo and n.ext_cod_fatura = numero) f
    full join (select row_number() over () as linha, x.* from pg_temp.auxplanphilips x) a
      on dbo.nf_planilha(a.nota_fiscal) = dbo.nf_planilha(f.numero_notafiscal);
  get diagnostics quantas = row_count;
  return quantas;
end $$;

-- Embratel freight: each sheet line with the freight, NF value and state of the note it names.
create function dbo.stored_importa_planilha_embratel(sessao varchar)
returns integer
language plpgsql as $$
declare
  quantas integer;
begin
  perform dbo.limpa_resultado_planilha(sessao, 'embratel');
  insert into tempdb.planilha_cliente_resultado (id_sessao, importacao, linha, dados)
  select sessao, 'embratel', a.linha,
         jsonb_build_object('n_nf', a."n nf", 'uf_rem', a."uf rem", 'valor', a.valor, 'grp', a.grp, 'nd', a.nd,
                            'nr_doc_inf', a."nr doc inf", 'emissao', n.data_emissao, 'status', n.status,
                            'valor_nf', n.valor_tot_nota_fiscal, 'frete', n.valor_tot_frete_nd,
                            'critica', case when n.numero_nd is null then 'ND não localizada' end)
    from (select row_number() over () as linha, x.*,
                 case when btrim(x.grp) ~ '^\d{1,9}$' then btrim(x.grp)::integer end as grupo_nd,
                 case when btrim(x.nd) ~ '^\d{1,9}$' then btrim(x.nd)::integer end as numero_nd
            from pg_temp.auxplanembratel x) a
    left join dbo.nota_despacho n on n.cod_grupoempresa = a.grupo_nd and n.numero_nd = a.numero_nd;
  get diagnostics quantas = row_count;
  return quantas;
end $$;

-- The result sheets, one per import, for the report service.
create function dbo.stored_planilha_importacao_nfs(sessao varchar)
returns table (nota_fiscal varchar, cnpj_remetente varchar, grupo integer, nd integer, emissao timestamp,
               status varchar, destinatario varchar, entrega timestamp, ultima_ocorrencia varchar,
               data_ultima_ocorrencia timestamp)
language sql stable as $$
  select d->>'nota_fiscal', d->>'cnpj_remetente', (d->>'grupo')::integer, (d->>'nd')::integer,
         (d->>'emissao')::timestamp, d->>'status', d->>'destinatario', (d->>'entrega')::timestamp,
         d->>'ultima_ocorrencia', (d->>'data_ultima_ocorrencia')::timestamp
    from tempdb.planilha_cliente_resultado r cross join lateral (select r.dados as d) x
   where r.id_sessao = $1 and r.importacao = 'nfs' order by r.linha
$$;

create function dbo.stored_planilha_importacao_nds(sessao varchar)
returns table (grupo integer, nd integer, emissao timestamp, status varchar, remetente varchar, destinatario varchar,
               cidade_destino varchar, uf_destino varchar, entrega timestamp, ultima_ocorrencia varchar,
               data_ultima_ocorrencia timestamp)
language sql stable as $$
  select (d->>'grupo')::integer, (d->>'nd')::integer, (d->>'emissao')::timestamp, d->>'status', d->>'remetente',
         d->>'destinatario', d->>'cidade_destino', d->>'uf_destino', (d->>'entrega')::timestamp,
         d->>'ultima_ocorrencia', (d->>'data_ultima_ocorrencia')::timestamp
    from tempdb.planilha_cliente_resultado r cross join lateral (select r.dados as d) x
   where r.id_sessao = $1 and r.importacao = 'nds' order by r.linha
$$;

create function dbo.stored_planilha_importacao_nds_calcula(sessao varchar)
returns table (grupo integer, nd integer, frete_anterior numeric, frete_novo numeric, diferenca numeric,
               critica varchar)
language sql stable as $$
  select (d->>'grupo')::integer, (d->>'nd')::integer, (d->>'frete_anterior')::numeric, (d->>'frete_novo')::numeric,
         (d->>'diferenca')::numeric, d->>'critica'
    from tempdb.planilha_cliente_resultado r cross join lateral (select r.dados as d) x
   where r.id_sessao = $1 and r.importacao = 'nds_calcula' order by r.linha
$$;

create function dbo.stored_planilha_importacao_fatura_toyota(sessao varchar)
returns table (grupo integer, nd integer, emissao timestamp, fatura integer, remetente varchar, destinatario varchar,
               valor_nf numeric, frete numeric, critica varchar)
language sql stable as $$
  select (d->>'grupo')::integer, (d->>'nd')::integer, (d->>'emissao')::timestamp, (d->>'fatura')::integer,
         d->>'remetente', d->>'destinatario', (d->>'valor_nf')::numeric, (d->>'frete')::numeric, d->>'critica'
    from tempdb.planilha_cliente_resultado r cross join lateral (select r.dados as d) x
   where r.id_sessao = $1 and r.importacao = 'fatura_toyota' order by r.linha
$$;

create function dbo.stored_planilha_importacao_nfs_scopus(sessao varchar)
returns table (nota_fiscal varchar, cidade_origem varchar, cidade_destino varchar, cnpj_pagador varchar,
               data_notafiscal varchar, grupo integer, nd integer, emissao timestamp, status varchar,
               entrega timestamp, ultima_ocorrencia varchar, data_ultima_ocorrencia timestamp)
language sql stable as $$
  select d->>'nota_fiscal', d->>'cidade_origem', d->>'cidade_destino', d->>'cnpj_pagador', d->>'data_notafiscal',
         (d->>'grupo')::integer, (d->>'nd')::integer, (d->>'emissao')::timestamp, d->>'status',
         (d->>'entrega')::timestamp, d->>'ultima_ocorrencia', (d->>'data_ultima_ocorrencia')::timestamp
    from tempdb.planilha_cliente_resultado r cross join lateral (select r.dados as d) x
   where r.id_sessao = $1 and r.importacao = 'nfs_scopus' order by r.linha
$$;

create function dbo.stored_relatorio_fat_philips(sessao varchar)
returns table (fatura varchar, grupo integer, nd integer, nota_fiscal varchar, valor_nf numeric, frete numeric,
               cfop varchar, tipo varchar, centro_custo varchar, critica varchar)
language sql stable as $$
  select d->>'fatura', (d->>'grupo')::integer, (d->>'nd')::integer, d->>'nota_fiscal', (d->>'valor_nf')::numeric,
         (d->>'frete')::numeric, d->>'cfop', d->>'tipo', d->>'centro_custo', d->>'critica'
    from tempdb.planilha_cliente_resultado r cross join lateral (select r.dados as d) x
   where r.id_sessao = $1 and r.importacao = 'philips' order by r.linha
$$;

create function dbo.stored_relatorio_faturamento_embratel(sessao varchar)
returns table (n_nf varchar, uf_rem varchar, valor varchar, grp varchar, nd varchar, nr_doc_inf varchar,
               emissao timestamp, status varchar, valor_nf numeric, frete numeric, critica varchar)
language sql stable as $$
  select d->>'n_nf', d->>'uf_rem', d->>'valor', d->>'grp', d->>'nd', d->>'nr_doc_inf', (d->>'emissao')::timestamp,
         d->>'status', (d->>'valor_nf')::numeric, (d->>'frete')::numeric, d->>'critica'
    from tempdb.planilha_cliente_resultado r cross join lateral (select r.dados as d) x
   where r.id_sessao = $1 and r.importacao = 'embratel' order by r.linha
$$;
