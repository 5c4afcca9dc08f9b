-- The SIT invoice import. The screen reserves the import (one at a time in the installation),
-- stages the file, prepares the run tables and starts dbo.stored_importa_fatura_sit on a session
-- of its own, which creates the invoices line by line and commits each one with its progress,
-- so that the screen's poll sees them.

-- Advisory lock keys: the screen holds (kSit, 1) from staging to the end of the run; the run
-- holds (kSit, 2) while it works.
create function dbo.chave_importacao_fatura_sit()
returns integer
language sql immutable as $$ select 7209 $$;

-- Reserves the import for this session: false when another session stages or runs one.
create function dbo.reserva_importacao_fatura_sit()
returns boolean
language plpgsql as $$
begin
  if not pg_try_advisory_lock(dbo.chave_importacao_fatura_sit(), 1) then
    return false;
  end if;
  if not pg_try_advisory_lock(dbo.chave_importacao_fatura_sit(), 2) then
    perform pg_advisory_unlock(dbo.chave_importacao_fatura_sit(), 1);
    return false;
  end if;
  perform pg_advisory_unlock(dbo.chave_importacao_fatura_sit(), 2);
  delete from tempdb.importafaturasit;
  return true;
end;
$$;

-- Ends this session's reservation (after the run, or when the screen closes).
create function dbo.libera_importacao_fatura_sit()
returns void
language plpgsql as $$
begin
  while pg_advisory_unlock(dbo.chave_importacao_fatura_sit(), 1) loop
  end loop;
end;
$$;

-- The run tables of a new run: the error table with its one empty row, the progress at 0 of the
-- staged lines. Answers the number of staged lines.
create function dbo.prepara_execucao_fatura_sit()
returns integer
language plpgsql as $$
declare
  total integer;
begin
  select count(*) into total from tempdb.importafaturasit;
  delete from tempdb.errosimportafatsit;
  insert into tempdb.errosimportafatsit (fat, msg) values (null, null);
  delete from tempdb.andamentoimportacaosit;
  insert into tempdb.andamentoimportacaosit (regatual, regtotal) values (0, total);
  return total;
end;
$$;

-- A date of the file (DDMMYYYY); null when the text is not one.
create function dbo.data_sit(texto varchar)
returns timestamp
language plpgsql immutable as $$
begin
  if btrim(coalesce(texto, '')) !~ '^[0-9]{8}$' then
    return null;
  end if;
  return to_timestamp(btrim(texto), 'DDMMYYYY')::timestamp;
exception when others then
  return null;
end;
$$;

-- A value of the file (digits, in cents); null when the text is not one.
create function dbo.valor_sit(texto varchar)
returns numeric(19,4)
language sql immutable as $$
  select case when btrim(coalesce(texto, '')) ~ '^[0-9]{1,14}$' then btrim(texto)::numeric / 100 end
$$;

-- Why a staged line makes no invoice (null when it makes one). The fields: 1 record kind "FAT";
-- 2 SIT invoice number; 3 SIT branch; 4 bank sigla; 5 client tax id; 6 client name
-- (not read); 7 invoice letter (first character; blank: "C"); 8 issue date, 9 due date, 10 and 11
-- start and end of the period billed (DDMMYYYY); 12 gross, 13 discount, 14 net value (cents;
-- net = gross - discount); 15 number of documents billed.
create function dbo.recusa_linha_fatura_sit(l tempdb.importafaturasit)
returns varchar
language plpgsql stable as $$
declare
  emissao timestamp := dbo.data_sit(l.col008);
  vencimento timestamp := dbo.data_sit(l.col009);
  bruto numeric := dbo.valor_sit(l.col012);
  desconto numeric := dbo.valor_sit(l.col013);
  liquido numeric := dbo.valor_sit(l.col014);
  letra varchar := coalesce(nullif(btrim(left(l.col007, 1)), ''), 'C');
begin
  if coalesce(btrim(l.col001), '') <> 'FAT' then
    return 'Linha ' || l.linha || ': registro não é de fatura.';
  elsif btrim(coalesce(l.col002, '')) !~ '^[0-9]{1,6}$' then
    return 'Linha ' || l.linha || ': número da fatura inválido.';
  elsif not exists (select 1 from dbo.cliente c where c.codigo_cnpj_cpf = btrim(l.col005)) then
    return 'Cliente ' || coalesce(btrim(l.col005), '') || ' não cadastrado.';
  elsif nullif(btrim(l.col004), '') is null then
    return 'Banco não informado.';
  elsif not exists (select 1 from dbo.banco b where b.sigla = btrim(l.col004)) then
    return 'Banco ' || btrim(l.col004) || ' não cadastrado.';
  elsif letra not in ('C', 'I', 'L', 'P', 'T') then
    return 'Letra da fatura inválida: ' || letra || '.';
  elsif emissao is null then
    return 'Data de emissão inválida.';
  elsif vencimento is null then
    return 'Data de vencimento inválida.';
  elsif vencimento < emissao then
    return 'Vencimento anterior à emissão.';
  elsif nullif(btrim(l.col010), '') is not null and dbo.data_sit(l.col010) is null
        or nullif(btrim(l.col011), '') is not null and dbo.data_sit(l.col011) is null then
    return 'Período faturado inválido.';
  elsif bruto is null or desconto is null or liquido is null then
    return 'Valores da fatura inválidos.';
  elsif bruto - desconto <> liquido then
    return 'Valor líquido não confere com o bruto menos o desconto.';
  elsif liquido <= 0 then
    return 'Fatura sem valor.';
  end if;
  return null;
end;
$$;

-- The invoice of a staged line that dbo.recusa_linha_fatura_sit accepts: pending, issued and due
-- on the file's dates, its values, and a remark naming the SIT invoice, branch, period billed and
-- number of documents.
create function dbo.fatura_da_linha_sit(l tempdb.importafaturasit)
returns dbo.fatura
language plpgsql immutable as $$
declare
  f dbo.fatura;
begin
  f.letra := coalesce(nullif(btrim(left(l.col007, 1)), ''), 'C');
  f.sig_banco := btrim(l.col004);
  f.cod_cnpj_cpf := btrim(l.col005);
  f.data_emissao := dbo.data_sit(l.col008);
  f.data_vencimento := dbo.data_sit(l.col009);
  f.tot_bruto := dbo.valor_sit(l.col012);
  f.desconto := dbo.valor_sit(l.col013);
  f.observacao := left(concat_ws(' ', 'Fatura SIT nº ' || btrim(l.col002), 'filial ' || nullif(btrim(l.col003), ''),
                                 'período ' || to_char(dbo.data_sit(l.col010), 'DD/MM/YYYY') || ' a '
                                            || to_char(dbo.data_sit(l.col011), 'DD/MM/YYYY'),
                                 nullif(btrim(l.col015), '') || ' documento(s)'), 1500);
  return f;
end;
$$;

-- Creates the invoices of a batch of staged lines (in file order) and writes the error rows of
-- the lines that make none, in file order too: the SIT invoice number and the reason. The
-- accepted lines' invoices are written in one statement; should that fail, the batch is done
-- again line by line, so that only the failing line becomes an error row.
create function dbo.inclui_lote_fatura_sit(grp integer, lote tempdb.importafaturasit[])
returns void
language plpgsql as $$
declare
  motivos varchar[];
  novas dbo.fatura[] := '{}';
begin
  for i in 1 .. cardinality(lote) loop
    motivos[i] := dbo.recusa_linha_fatura_sit(lote[i]);
    if motivos[i] is null then
      novas := novas || dbo.fatura_da_linha_sit(lote[i]);
    end if;
  end loop;
  if cardinality(novas) > 0 then
    begin
      perform dbo.inclui_faturas(grp, novas);
    exception when others then
      for i in 1 .. cardinality(lote) loop
        continue when motivos[i] is not null;
        begin
          perform dbo.inclui_faturas(grp, array[dbo.fatura_da_linha_sit(lote[i])]);
        exception when others then
          motivos[i] := sqlerrm;
        end;
      end loop;
    end;
  end if;
  insert into tempdb.errosimportafatsit (fat, msg)
  select case when btrim(coalesce((lote[i]).col002, '')) ~ '^[0-9]{1,6}$' then btrim((lote[i]).col002)::integer end,
         left(motivos[i], 255)
    from generate_series(1, cardinality(lote)) i
   where motivos[i] is not null
   order by i;
end;
$$;

-- Creates the invoices of the staged SIT file in company group `grp`: one invoice (without
-- dispatch notes) per valid line, in file order; a line it refuses is an error row and the run
-- goes on. The lines go in batches, each committed with the progress, so that the screen's poll
-- sees both. Runs on a session of its own; refuses to start while another run works.
create procedure dbo.stored_importa_fatura_sit(grp integer)
language plpgsql as $$
declare
  tamanho_lote constant integer := 200;
  lote tempdb.importafaturasit[];
  ultima integer;
  feitos integer := 0;
begin
  if not pg_try_advisory_lock(dbo.chave_importacao_fatura_sit(), 2) then
    raise exception 'Já existe uma importação de faturas do SIT em andamento.';
  end if;
  perform set_config('synchronous_commit', 'off', false);
  select coalesce(min(s.linha), 0) - 1 into ultima from tempdb.importafaturasit s;
  loop
    select array_agg(l order by l.linha) into lote
      from (select * from tempdb.importafaturasit s where s.linha > ultima order by s.linha limit tamanho_lote) l;
    exit when lote is null;
    perform dbo.inclui_lote_fatura_sit(grp, lote);
    ultima := (lote[cardinality(lote)]).linha;
    feitos := feitos + cardinality(lote);
    update tempdb.andamentoimportacaosit set regatual = feitos;
    commit;
  end loop;
  perform pg_advisory_unlock(dbo.chave_importacao_fatura_sit(), 2);
end;
$$;

-- The error sheet of the last run: the invoice and the message, as the screen's grid lists them
-- (under its captions).
create function dbo.stored_planilha_erros_fatura_sit()
returns table ("Fatura" integer, "Mensagem" varchar)
language sql stable as $$
  select e.fat, e.msg from tempdb.errosimportafatsit e order by e.id
$$;
