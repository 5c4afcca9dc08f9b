-- Customers' pre-invoice files applied to an invoice: the header and items as the file gives
-- them, the NDs they name, and the application of a pre-invoice to the open invoice.

-- A value as the screens show it: "1.234,56".
create function dbo.valor_br(valor numeric)
returns varchar
language sql immutable as $$
  select translate(to_char(coalesce(valor, 0), 'FM999,999,999,990.00'), ',.', '.,')
$$;

-- A number field of a file ("000123") as the NF and ND columns keep it ("123").
create function dbo.numero_sem_zeros(texto varchar)
returns varchar
language sql immutable as $$
  select coalesce(nullif(ltrim(btrim(texto), '0'), ''), case when btrim(texto) <> '' then '0' end)
$$;

-- A new pre-invoice header (record 392): its sequence is the next of the counter row.
create function dbo.stored_importa_prefatura_scopus(cnpj varchar(15), data_pagto date, valor_total numeric(19,4),
  out ret_seq_prefat integer)
language plpgsql as $$
begin
  update dbo.prefatura_scopus_contador c set ultimo = c.ultimo + 1 where c.id returning c.ultimo into ret_seq_prefat;
  insert into dbo.prefatura_scopus (seq_prefat, cnpj, data_pagto, valor_total, usuario)
  values (ret_seq_prefat, right(regexp_replace(coalesce(cnpj, ''), '[^0-9]', '', 'g'), 14), data_pagto, valor_total, left(dbo.getusuariosessao(), 10));
end;
$$;

-- TECBAN: the ND that carries that NF from that sender (the sender's tax id as its 14 digits),
-- the most recent one not cancelled; no row when there is none. A plain query, so that a
-- statement over a whole file joins it row by row as a subquery.
create function dbo.nd_prefatura_tecban(nota_fiscal varchar, cnpj_remetente varchar)
returns table (cod_grupoempresa integer, numero_nd integer)
language sql stable as $$
  select n.cod_grupoempresa, n.numero_nd
    from dbo.nota_despacho_notafiscal f
    join dbo.nota_despacho n on n.cod_grupoempresa = f.cod_grupoempresa and n.numero_nd = f.numero_nd
   where f.numero_notafiscal in (dbo.numero_sem_zeros(nota_fiscal), lpad(dbo.numero_sem_zeros(nota_fiscal), 9, '0'))
     and n.rem_cod_cnpj_cpf = right(regexp_replace(coalesce(cnpj_remetente, ''), '[^0-9]', '', 'g'), 14)
     and coalesce(n.status, '') <> 'C'
   order by n.data_emissao desc, n.cod_grupoempresa, n.numero_nd
   limit 1
$$;

-- The TECBAN ND as the data module asks it: group 0 when there is none.
create function dbo.stored_fk_grupo_nd_prefatura_tecban(nota_fiscal varchar(20), cnpj_remetente varchar(15),
  out ret_grupo integer, out ret_nd integer)
language plpgsql stable as $$
begin
  select t.cod_grupoempresa, t.numero_nd into ret_grupo, ret_nd from dbo.nd_prefatura_tecban(nota_fiscal, cnpj_remetente) t;
  ret_grupo := coalesce(ret_grupo, 0);
  ret_nd := coalesce(ret_nd, 0);
end;
$$;

-- PREFAT: the company group of the ND of that number whose payer is of the file's payer root,
-- that carries that NF and whose freight is that value; no row when no ND matches all four.
-- A plain query, as dbo.nd_prefatura_tecban.
create function dbo.nd_prefatura_scopus(nd varchar, valor_conhecimento numeric, nota_fiscal varchar, cnpj_pagador varchar)
returns table (cod_grupoempresa integer)
language sql stable as $$
  select n.cod_grupoempresa
    from dbo.nota_despacho n
   where dbo.numero_sem_zeros(nd) ~ '^[0-9]{1,9}$'
     and n.numero_nd = case when dbo.numero_sem_zeros(nd) ~ '^[0-9]{1,9}$' then dbo.numero_sem_zeros(nd)::integer end
     and coalesce(n.status, '') <> 'C'
     and left(dbo.pagador_nd(n.cif_fob, n.rem_cod_cnpj_cpf, n.dest_cod_cnpj_cpf, n.ter_cod_cnpj_cpf), 8)
         = left(right(regexp_replace(coalesce(cnpj_pagador, ''), '[^0-9]', '', 'g'), 14), 8)
     and n.valor_tot_frete_nd = valor_conhecimento
     and exists (select 1 from dbo.nota_despacho_notafiscal f
                  where f.cod_grupoempresa = n.cod_grupoempresa and f.numero_nd = n.numero_nd
                    and f.numero_notafiscal in (dbo.numero_sem_zeros(nota_fiscal), lpad(dbo.numero_sem_zeros(nota_fiscal), 9, '0')))
   order by n.cod_grupoempresa
   limit 1
$$;

-- The PREFAT ND's group as the data module asks it: 0 when no ND matches.
create function dbo.stored_fk_grupo_nd_prefatura_scopus(nd varchar(20), valor_conhecimento numeric(19,4),
  nota_fiscal varchar(8), cnpj_pagador varchar(15), out ret_grupo integer)
language sql stable as $$
  select coalesce((select s.cod_grupoempresa from dbo.nd_prefatura_scopus(nd, valor_conhecimento, nota_fiscal, cnpj_pagador) s), 0)
$$;

-- One document of a pre-invoice, found or not (group 0).
create function dbo.stored_importa_prefatura_scopus_item(seq integer, grupo integer, nd varchar(20), valor numeric(19,4))
returns void
language plpgsql as $$
begin
  if not exists (select 1 from dbo.prefatura_scopus p where p.seq_prefat = seq) then
    raise exception 'Pré-fatura % não cadastrada.', seq;
  end if;
  insert into dbo.prefatura_scopus_item (seq_prefat, cod_grupoempresa, numero_nd, valor)
  values (seq, coalesce(grupo, 0), dbo.numero_sem_zeros(nd), valor);
end;
$$;

-- Applies pre-invoice seq_prefat to the invoice: each ND found joins it by the rules of the
-- invoice's ND tab (dbo.recusa_nd_fatura: missing, cancelled, courtesy, invoiced or zero-value NDs
-- are refused; so is an ND of another payer root, as the import asks nobody), all at once: the
-- invoice and then the NDs are locked, the items written in one statement, a tied service invoice
-- untied and the totals recomputed once. An ND named twice joins once. Answers the summary, one
-- line per document and a closing count.
create function dbo.stored_importa_prefat(seq_prefat integer, cod_grupoempresa_fat integer, numero_fat integer)
returns table (text varchar(255))
language plpgsql as $$
declare
  f dbo.fatura;
  incluidas integer;
  recusadas integer;
  quem varchar(10) := left(dbo.getusuariosessao(), 10);
begin
  select * into f from dbo.fatura x
   where x.cod_grupoempresa = cod_grupoempresa_fat and x.numero_fat = stored_importa_prefat.numero_fat
     for update;
  if not found then
    text := 'Fatura não cadastrada.';
    return next;
    return;
  end if;
  if not exists (select 1 from dbo.prefatura_scopus p where p.seq_prefat = stored_importa_prefat.seq_prefat) then
    text := format('Pré-fatura %s não cadastrada.', seq_prefat);
    return next;
    return;
  end if;
  if f.status_pcbi = 'C' or f.status_pcbi in ('B', 'I') or f.letra = 'F' then
    text := case when f.status_pcbi = 'C' then 'A Fatura está Cancelada. Não será permitido Alterar. Processo está Cancelado.'
                 when f.status_pcbi in ('B', 'I') then 'A Fatura está Baixada. Não será permitido Alterar. Processo está Cancelado.'
                 else 'Impossível Incluir. O Campo Letra é [F].' end;
    return next;
    return;
  end if;
  text := format('Pré-fatura %s aplicada à fatura %s-%s.', seq_prefat, f.cod_grupoempresa, f.numero_fat);
  return next;
  perform 1 from dbo.nota_despacho n
   where (n.cod_grupoempresa, n.numero_nd) in
         (select p.cod_grupoempresa, case when p.numero_nd ~ '^[0-9]{1,9}$' then p.numero_nd::integer end
            from dbo.prefatura_scopus_item p
           where p.seq_prefat = stored_importa_prefat.seq_prefat and p.cod_grupoempresa <> 0)
   order by n.cod_grupoempresa, n.numero_nd
     for update;
  drop table if exists pg_temp.prefat_aplicacao;
  create temp table prefat_aplicacao on commit drop as
  select d.item, d.grupo, d.nd, d.valor, d.texto_nd,
         case when d.nd is null then format('ND %s não localizada (valor %s).', coalesce(d.texto_nd, ''), dbo.valor_br(d.valor))
              when d.ordem > 1 then format('ND %s-%s: repetida na pré-fatura.', d.grupo, d.nd)
              when d.na_fatura then format('ND %s-%s: já está na fatura.', d.grupo, d.nd)
              when d.recusa is not null then left(format('ND %s-%s: %s', d.grupo, d.nd, replace(d.recusa, chr(13), ' ')), 255)
              when left(coalesce(d.pagador, ''), 8) <> left(coalesce(f.cod_cnpj_cpf, ''), 8)
                then format('ND %s-%s: pagador da ND difere do pagador da fatura.', d.grupo, d.nd) end as motivo,
         d.frete
    from (select p.item, p.cod_grupoempresa as grupo, p.numero_nd as texto_nd, p.valor, n.numero_nd as nd,
                 row_number() over (partition by p.cod_grupoempresa, n.numero_nd order by p.item) as ordem,
                 exists (select 1 from dbo.faturaitem i where i.cod_grupoempresa_fat = f.cod_grupoempresa
                            and i.num_fat = f.numero_fat and i.cod_grupoempresa = n.cod_grupoempresa
                            and i.num_nd = n.numero_nd and coalesce(i.status, '') <> 'C') as na_fatura,
                 case when n.numero_nd is not null then dbo.recusa_nd_fatura(n.cod_grupoempresa, n.numero_nd) end as recusa,
                 dbo.pagador_nd(n.cif_fob, n.rem_cod_cnpj_cpf, n.dest_cod_cnpj_cpf, n.ter_cod_cnpj_cpf) as pagador,
                 n.valor_tot_frete_nd as frete
            from dbo.prefatura_scopus_item p
            left join dbo.nota_despacho n
              on p.cod_grupoempresa <> 0 and n.cod_grupoempresa = p.cod_grupoempresa
             and n.numero_nd = case when p.numero_nd ~ '^[0-9]{1,9}$' then p.numero_nd::integer end
           where p.seq_prefat = stored_importa_prefat.seq_prefat) d;
  insert into dbo.faturaitem (cod_grupoempresa_fat, num_fat, cod_grupoempresa, num_nd, status, usuario)
  select f.cod_grupoempresa, f.numero_fat, a.grupo, a.nd, null, quem
    from pg_temp.prefat_aplicacao a where a.motivo is null order by a.item;
  get diagnostics incluidas = row_count;
  update dbo.nota_despacho n set ext_cod_fatura = f.numero_fat, cod_grupoempresa_fat = f.cod_grupoempresa
    from pg_temp.prefat_aplicacao a
   where a.motivo is null and n.cod_grupoempresa = a.grupo and n.numero_nd = a.nd;
  select count(*) into recusadas from pg_temp.prefat_aplicacao a where a.motivo is not null;
  return query
    select (coalesce(a.motivo, format('ND %s-%s incluída.', a.grupo, a.nd)
                                || case when a.valor is distinct from a.frete
                                        then format(' Valor da pré-fatura %s difere do frete da ND %s.', dbo.valor_br(a.valor),
                                                    dbo.valor_br(a.frete)) else '' end))::varchar(255)
      from pg_temp.prefat_aplicacao a order by a.item;
  if incluidas > 0 then
    -- The invoice's value changes: a service invoice tied to it no longer matches and is untied.
    perform dbo.desatrela_notas_fiscais_fatura(f.cod_grupoempresa, f.numero_fat);
    perform dbo.recalcula_totais_fatura(f.cod_grupoempresa, f.numero_fat);
  end if;
  drop table pg_temp.prefat_aplicacao;
  text := format('NDs incluídas: %s. NDs não incluídas: %s.', incluidas, recusadas);
  return next;
end;
$$;

-- One pre-invoice file stored and applied in one statement (so in one transaction): the
-- records as the reader split them, in file order, each an object of kind "C" (a header:
-- cnpj, data "yyyy-mm-dd", total), "T" (a TECBAN document: nf, cnpj of the sender, valor) or
-- "P" (a PREFAT NF of a document: nd, valor, nf, pagador); a document belongs to the header
-- before it. The headers take their sequences in file order; the documents' NDs are found and
-- stored for the whole file at once, and every pre-invoice the file holds is then applied to
-- the invoice. Rows: kind "P" for the progress window (an ND that could not be told), "R" for
-- the summary, "S" with the sequence of each pre-invoice stored.
create function dbo.importa_prefatura_edi(registros json, cod_grupoempresa_fat integer, numero_fat integer)
returns table (tipo varchar(1), texto varchar(255))
language plpgsql as $$
declare
  r record;
  seq integer;
begin
  drop table if exists pg_temp.prefat_registros;
  create temp table prefat_registros on commit drop as
  select x.*, count(*) filter (where x.k = 'C') over (order by x.ordem) as cabecalho, null::integer as seq_prefat,
         null::integer as grupo, null::varchar as nd_achada
    from rows from (json_to_recordset(registros) as (k text, cnpj text, data date, total numeric, nf text, valor numeric,
                                                    nd text, pagador text)) with ordinality
         as x (k, cnpj, data, total, nf, valor, nd, pagador, ordem);
  select x.k, x.cabecalho into r from pg_temp.prefat_registros x
   where (x.k <> 'C' and x.cabecalho = 0) or x.k is null or x.k not in ('C', 'T', 'P')
   order by x.ordem limit 1;
  if found then
    if r.cabecalho = 0 and r.k is distinct from 'C' then
      raise exception 'Documento sem cabeçalho de pré-fatura (registro 392).';
    end if;
    raise exception 'Registro de pré-fatura inválido: %.', r.k;
  end if;
  for r in select x.ordem, x.cnpj, x.data, x.total from pg_temp.prefat_registros x where x.k = 'C' order by x.ordem loop
    update pg_temp.prefat_registros x set seq_prefat = dbo.stored_importa_prefatura_scopus(r.cnpj, r.data, r.total)
     where x.ordem = r.ordem;
  end loop;
  update pg_temp.prefat_registros x set seq_prefat = y.seq_prefat, grupo = coalesce(y.cod_grupoempresa, 0),
         nd_achada = case when x.k = 'T' then coalesce(y.numero_nd, 0)::varchar else x.nd end
    from (select d.ordem, c.seq_prefat, a.cod_grupoempresa, a.numero_nd
            from pg_temp.prefat_registros d
            join pg_temp.prefat_registros c on c.k = 'C' and c.cabecalho = d.cabecalho
            left join lateral (select t.cod_grupoempresa, t.numero_nd from dbo.nd_prefatura_tecban(d.nf, d.cnpj) t
                                where d.k = 'T'
                               union all
                               select s.cod_grupoempresa, null from dbo.nd_prefatura_scopus(d.nd, d.valor, d.nf, d.pagador) s
                                where d.k = 'P') a on true
           where d.k <> 'C') y
   where x.ordem = y.ordem;
  return query
    select 'P'::varchar, left(case when x.k = 'T' then 'Não foi possível definir a ND! NF: ' || x.nf || ' CNPJ Remetente: ' || x.cnpj
                                   else 'Não foi possível definir a ND! ND: ' || x.nd || ' CNPJ Pagador: ' || x.pagador
                                        || ' Valor Frete: ' || dbo.valor_br(x.valor) || ' NF: ' || x.nf end, 255)::varchar
      from pg_temp.prefat_registros x where x.k <> 'C' and x.grupo = 0 order by x.ordem;
  insert into dbo.prefatura_scopus_item (seq_prefat, cod_grupoempresa, numero_nd, valor)
  select x.seq_prefat, x.grupo, dbo.numero_sem_zeros(x.nd_achada), x.valor
    from pg_temp.prefat_registros x where x.k <> 'C' order by x.ordem;
  for seq in select x.seq_prefat from pg_temp.prefat_registros x where x.k = 'C' order by x.ordem loop
    tipo := 'S';
    texto := seq::varchar;
    return next;
    tipo := 'R';
    for texto in select p.text from dbo.stored_importa_prefat(seq, cod_grupoempresa_fat, numero_fat) p loop
      return next;
    end loop;
  end loop;
  drop table pg_temp.prefat_registros;
end;
$$;
