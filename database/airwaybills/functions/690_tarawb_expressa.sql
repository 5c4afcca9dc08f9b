-- The express AWB tariff of an airline: its record procedure, its lookup and the import of a
-- sheet of rows.

-- A row before it is written: the airline in capitals and no negative price. Saving an insert or
-- a change is logged in the tariff history ("AER", fixed to "TAM" as client group, origin and
-- destination, as the express AWB desk has always filed it); a deletion is not.
create function dbo.valida_tarawbexpressa(tipo varchar, linha dbo.tarawbexpressa) returns dbo.tarawbexpressa
language plpgsql as $$
declare
  negativa text;
begin
  linha.sig_transportadora := upper(btrim(linha.sig_transportadora));
  if tipo = 'E' then
    return linha;
  end if;
  select p.key into negativa from jsonb_each_text(to_jsonb(linha)) p
   where p.key like 'tx\_%' and p.value::numeric < 0 limit 1;
  if negativa is not null then
    raise exception 'Preço negativo em %: informe zero ou mais.', upper(negativa);
  end if;
  perform tarifario.registra_alteracao_tarifario('AER', tipo, 'TAM', 1, 'TAM', 'TAM', current_date);
  return linha;
end $$;

select dbo.cria_stored_iae('dbo.tarawbexpressa', 'retornasigtransportadora', 'Tarifa Expressa AWB');

-- The airlines with an express AWB tariff, as the lookup finds them.
create view dbo.view_pesquisatarawbexpressa as
select e.sig_transportadora, t.nome
  from dbo.tarawbexpressa e
  join dbo.transportadora t on t.sigla = e.sig_transportadora;

-- Takes the rows read from the import sheet (session table auxtarawbexpressatam, the columns of
-- the tariff) into the tariff: every row is checked first (a known airline, once in the sheet,
-- no negative price; a price left empty is zero), then the rows of the sheet's airlines are
-- replaced. A refusal names the airline and writes nothing.
create function dbo.stored_importa_tarawbexpressatam()
returns void
language plpgsql as $$
declare
  falha record;
  zeros dbo.tarawbexpressa;
begin
  if to_regclass('pg_temp.auxtarawbexpressatam') is null then
    raise exception 'A planilha de importação não foi lida.';
  end if;
  update pg_temp.auxtarawbexpressatam set sig_transportadora = upper(btrim(sig_transportadora));
  select a.sig_transportadora into falha from pg_temp.auxtarawbexpressatam a
   where coalesce(a.sig_transportadora, '') = ''
      or not exists (select 1 from dbo.transportadora t where t.sigla = a.sig_transportadora)
   limit 1;
  if found then
    raise exception 'Transportadora "%" da planilha não cadastrada.', coalesce(falha.sig_transportadora, '');
  end if;
  select a.sig_transportadora into falha from pg_temp.auxtarawbexpressatam a
   group by a.sig_transportadora having count(*) > 1 limit 1;
  if found then
    raise exception 'A transportadora % aparece mais de uma vez na planilha.', falha.sig_transportadora;
  end if;
  select a.sig_transportadora, upper(p.key) as coluna into falha
    from pg_temp.auxtarawbexpressatam a
   cross join lateral jsonb_each_text(to_jsonb(a)) p
   where p.key like 'tx\_%' and p.value::numeric < 0
   limit 1;
  if found then
    raise exception 'Preço negativo em % da transportadora %.', falha.coluna, falha.sig_transportadora;
  end if;

  zeros := jsonb_populate_record(null::dbo.tarawbexpressa,
             (select jsonb_object_agg(c.attname, 0) from pg_attribute c
               where c.attrelid = 'dbo.tarawbexpressa'::regclass and c.attnum > 0 and not c.attisdropped
                 and c.attname like 'tx\_%'));
  delete from dbo.tarawbexpressa e
   where e.sig_transportadora in (select a.sig_transportadora from pg_temp.auxtarawbexpressatam a);
  insert into dbo.tarawbexpressa
  select r.*
    from pg_temp.auxtarawbexpressatam a
   cross join lateral jsonb_populate_record(zeros, jsonb_strip_nulls(to_jsonb(a))) r;
end $$;
