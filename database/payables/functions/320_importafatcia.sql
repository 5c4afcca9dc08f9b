-- The staging of an airline's invoice file under the run's web session: the header, each charged
-- AWB in the order of the file, and the check of the numbers a file gives for an AWB.

-- STORED_IMPORTA_FATURA_CIA: the header of the run (a second call replaces it; the items stay).
create function dbo.stored_importa_fatura_cia(session varchar(64), cia varchar(3), fatura bigint, periodo_ini timestamp,
                                              periodo_fim timestamp, emissao timestamp, vencimento timestamp)
returns void
language plpgsql as $$
begin
  if coalesce(btrim(session), '') = '' or coalesce(btrim(cia), '') = '' or fatura is null or vencimento is null then
    raise exception 'Informe a transportadora, a fatura e o vencimento.';
  end if;
  insert into tempdb.importafatcia as f (session, cia, fatura, dtvencimento, periodo_ini, periodo_fim, emissao)
  values ($1, upper(btrim($2)), $3::varchar, $7, $4, $5, $6)
  on conflict on constraint importafatcia_pkey do update
     set cia = excluded.cia, fatura = excluded.fatura, dtvencimento = excluded.dtvencimento,
         periodo_ini = excluded.periodo_ini, periodo_fim = excluded.periodo_fim, emissao = excluded.emissao;
end $$;

-- STORED_IMPORTA_FATURA_CIA_ITEM: one charged AWB, after those staged before. The header row is
-- kept empty until setFatura fills it. A route of seven characters given as both ends (the
-- fixed-column report) is its first and last three.
create function dbo.stored_importa_fatura_cia_item(session varchar(64), data_awb timestamp, awb varchar(20),
                                                   origem varchar(10), destino varchar(10), valor numeric(19,4),
                                                   letra varchar(1))
returns void
language plpgsql as $$
declare
  o varchar(10) := upper(btrim(origem));
  d varchar(10) := upper(btrim(destino));
begin
  if coalesce(btrim(awb), '') = '' then
    raise exception 'AWB sem número no arquivo.';
  end if;
  if length(o) = 7 and o = d then
    d := right(o, 3);
    o := left(o, 3);
  end if;
  insert into tempdb.importafatcia (session) values ($1) on conflict do nothing;
  insert into tempdb.importafatciaitem (session, ordem, awb, data_awb, vlawb, origem, destino)
  select $1, coalesce(max(i.ordem), 0) + 1, btrim($3), $2, coalesce($6, 0), nullif(left(o, 3), ''), nullif(left(d, 3), '')
    from tempdb.importafatciaitem i where i.session = $1;
end $$;

-- STORED_IMPORTA_FATURA_CIA_VERIFICA_AWB: the waybill of the carrier that the number names (one
-- row), or none.
create function dbo.stored_importa_fatura_cia_verifica_awb(session varchar(64), cia varchar(3), awb varchar(20),
                                                           origem varchar(10), destino varchar(10), data_awb varchar(30))
returns table (awbbanco varchar(20))
language sql stable as $$
  select a.awb from dbo.awb a where a.sig_transportadora = upper(btrim($2)) and a.awb = btrim($3)
$$;

-- The first of the numbers, in their order, that names exactly one waybill of the carrier.
create function dbo.importa_fatura_cia_primeiro_awb(session varchar(64), cia varchar(3), candidatos varchar[],
                                                    origem varchar(10), destino varchar(10), data_awb varchar(30))
returns varchar
language sql stable as $$
  select v.awbbanco
    from unnest($3) with ordinality c(numero, ordem)
    cross join lateral (select min(x.awbbanco)::varchar as awbbanco, count(*) as achados
                          from dbo.stored_importa_fatura_cia_verifica_awb($1, $2, c.numero, $4, $5, $6) x) v
   where v.achados = 1
   order by c.ordem
   limit 1
$$;

-- The AWB number of a TAM document: its digits, without the airline's three-digit prefix when
-- the document carries it (eleven digits).
create function dbo.definenrawbtam(awb varchar)
returns varchar
language sql immutable as $$
  select case when length(d) = 11 then right(d, 8) else d end
    from (select regexp_replace(coalesce($1, ''), '[^0-9]', '', 'g') as d) n
$$;

-- STORED_IMPORTA_FATURA_CIA_VERIFICA: the check sheet of a run, one line per AWB of the file in
-- its order: what the carrier billed, what the check calculated, the difference and the grade the
-- check gave it (an AWB the check did not reach says so).
create function dbo.stored_importa_fatura_cia_verifica(sessao varchar)
returns table (item integer, awb varchar, data_awb timestamp, origem varchar, destino varchar, valor_cobrado numeric,
               valor_calculado numeric, diferenca numeric, situacao varchar)
language sql stable as $$
  select i.ordem, i.awb, i.data_awb, i.origem, i.destino, i.vlawb, i.vlawbcalc, i.vlawb - i.vlawbcalc,
         coalesce(i.stawb, 'Não conferido')::varchar
    from tempdb.importafatciaitem i
   where i.session = $1
   order by i.ordem
$$;
