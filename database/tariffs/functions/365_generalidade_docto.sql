-- Record procedures of the extra fee by document type of a surcharge validity and of its client
-- exceptions (tables in 365_generalidade_docto.sql).

-- The validity and the document type a row or an exception is written to must exist.
create function tarifario.exige_vigencia_docto(grupo varchar, seq_generalidade integer, vigencia date,
                                               id_docto integer)
returns void
language plpgsql as $$
begin
  -- Rows of one validity are checked and written one save at a time.
  perform 1 from dbo.generalidadeitem i
   where i.sig_grupocliente = grupo and i.seq_generalidade = exige_vigencia_docto.seq_generalidade
     and i.vigencia = exige_vigencia_docto.vigencia
     for update;
  if not found then
    raise exception 'Vigência de Generalidade não cadastrada.';
  end if;
  if id_docto is null then
    raise exception 'Informe o tipo de documento (ID Docto).';
  end if;
  if not exists (select 1 from dbo.docto_diversos d where d.id_docto = exige_vigencia_docto.id_docto) then
    raise exception 'Documento % não cadastrado.', id_docto;
  end if;
end;
$$;

-- STORED_IAE_GENERALIDADE_DOCTO_DIVERSOS: one weight range of a document type in a validity.
-- "I" adds it, "A" changes the range `id_seq`, "E" removes it (and, with the last range of its
-- document type in the validity, the document type's exceptions). The weights run from
-- `peso_ini` (0 when not given) to `peso_fim`, ranges of one document type may not overlap, and
-- the value is required. Each change goes to the tariff history of the set's group with the
-- session's reason. Answers the document type and the group.
create function dbo.stored_iae_generalidade_docto_diversos(tipo varchar(1), id_docto integer,
                                                           sig_grupocliente varchar(3), seq_generalidade integer,
                                                           vigencia date, id_seq integer, peso_ini numeric(19,4),
                                                           peso_fim numeric(19,4), vl_taxa_extra numeric(19,4),
                                                           percentagem boolean,
                                                           inout ret_id_docto integer default null,
                                                           inout ret_sig_grupocliente varchar(3) default null)
language plpgsql as $$
declare
  grupo varchar(3) := upper(btrim(stored_iae_generalidade_docto_diversos.sig_grupocliente));
  numero integer := stored_iae_generalidade_docto_diversos.seq_generalidade;
  data_vigencia date := stored_iae_generalidade_docto_diversos.vigencia;
  documento integer := stored_iae_generalidade_docto_diversos.id_docto;
  linha integer := stored_iae_generalidade_docto_diversos.id_seq;
  de numeric(19,4) := coalesce(stored_iae_generalidade_docto_diversos.peso_ini, 0);
  ate numeric(19,4) := stored_iae_generalidade_docto_diversos.peso_fim;
  valor numeric(19,4) := stored_iae_generalidade_docto_diversos.vl_taxa_extra;
  removida dbo.generalidade_docto_diversos;
begin
  if tipo = 'E' then
    delete from dbo.generalidade_docto_diversos d
     where d.id_seq = linha and d.sig_grupocliente = grupo and d.seq_generalidade = numero
       and d.vigencia = data_vigencia
    returning d.* into removida;
    if not found then
      raise exception 'Taxa Extra por Tipo de Documento não cadastrada.';
    end if;
    documento := removida.id_docto;
    if not exists (select 1 from dbo.generalidade_docto_diversos d
                    where d.sig_grupocliente = grupo and d.seq_generalidade = numero
                      and d.vigencia = data_vigencia and d.id_docto = documento) then
      delete from dbo.generalidade_docto_diversos_cnpj c
       where c.sig_grupocliente = grupo and c.seq_generalidade = numero and c.vigencia = data_vigencia
         and c.id_docto = documento;
    end if;
  elsif tipo in ('I', 'A') then
    perform tarifario.exige_vigencia_docto(grupo, numero, data_vigencia, documento);
    if ate is null or valor is null then
      raise exception 'Preenchimento obrigatório dos campos em Vermelho.';
    end if;
    if de < 0 or de > ate then
      raise exception 'Peso de maior que Peso Até.';
    end if;
    if valor < 0 then
      raise exception 'O valor da taxa extra não pode ser negativo.';
    end if;
    if exists (select 1 from dbo.generalidade_docto_diversos d
                where d.sig_grupocliente = grupo and d.seq_generalidade = numero and d.vigencia = data_vigencia
                  and d.id_docto = documento and d.peso_ini <= ate and d.peso_fim >= de
                  and (tipo = 'I' or d.id_seq <> linha)) then
      raise exception 'A faixa de peso de % a % se sobrepõe a outra faixa deste documento.',
                      replace(to_char(de, 'FM999999999990.00'), '.', ','), replace(to_char(ate, 'FM999999999990.00'), '.', ',');
    end if;
    if tipo = 'I' then
      insert into dbo.generalidade_docto_diversos
        (id_docto, sig_grupocliente, seq_generalidade, vigencia, peso_ini, peso_fim, vl_taxa_extra, percentagem)
      values (documento, grupo, numero, data_vigencia, de, ate, valor,
              coalesce(stored_iae_generalidade_docto_diversos.percentagem, false));
    else
      update dbo.generalidade_docto_diversos d
         set id_docto = documento, peso_ini = de, peso_fim = ate, vl_taxa_extra = valor,
             percentagem = coalesce(stored_iae_generalidade_docto_diversos.percentagem, false)
       where d.id_seq = linha and d.sig_grupocliente = grupo and d.seq_generalidade = numero
         and d.vigencia = data_vigencia;
      if not found then
        raise exception 'Taxa Extra por Tipo de Documento não cadastrada.';
      end if;
    end if;
  else
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  perform tarifario.registra_alteracao_tarifario('GEN', tipo, grupo, numero, 'GEN', 'GEN', data_vigencia);
  ret_id_docto := documento;
  ret_sig_grupocliente := grupo;
end;
$$;

-- STORED_IAE_GENERALIDADE_DOCTO_DIVERSOS_CNPJ: a client exception of a document type in a
-- validity. "I" adds the CNPJ (the document type must have a fee in the validity; a CNPJ
-- listed already is refused); "E" removes it (one not listed is refused).
create function dbo.stored_iae_generalidade_docto_diversos_cnpj(tipo varchar(1), id_docto integer,
                                                                sig_grupocliente varchar(3), seq_generalidade integer,
                                                                vigencia date, codigo_cnpj_cpf varchar(14),
                                                                criterio_inverso boolean)
returns void
language plpgsql as $$
declare
  grupo varchar(3) := upper(btrim(stored_iae_generalidade_docto_diversos_cnpj.sig_grupocliente));
  numero integer := stored_iae_generalidade_docto_diversos_cnpj.seq_generalidade;
  data_vigencia date := stored_iae_generalidade_docto_diversos_cnpj.vigencia;
  documento integer := stored_iae_generalidade_docto_diversos_cnpj.id_docto;
  cnpj varchar(14) := btrim(stored_iae_generalidade_docto_diversos_cnpj.codigo_cnpj_cpf);
begin
  if coalesce(cnpj, '') = '' then
    raise exception 'CNPJ Esta com Divergência.!';
  end if;
  perform tarifario.exige_vigencia_docto(grupo, numero, data_vigencia, documento);
  if tipo = 'I' then
    if not exists (select 1 from dbo.generalidade_docto_diversos d
                    where d.sig_grupocliente = grupo and d.seq_generalidade = numero
                      and d.vigencia = data_vigencia and d.id_docto = documento) then
      raise exception 'O documento % não tem Taxa Extra nesta vigência.', documento;
    end if;
    if exists (select 1 from dbo.generalidade_docto_diversos_cnpj c
                where c.sig_grupocliente = grupo and c.seq_generalidade = numero and c.vigencia = data_vigencia
                  and c.id_docto = documento and c.codigo_cnpj_cpf = cnpj) then
      raise exception 'CNPJ % já cadastrado nas exceções deste documento.', cnpj;
    end if;
    insert into dbo.generalidade_docto_diversos_cnpj
      (id_docto, sig_grupocliente, seq_generalidade, vigencia, codigo_cnpj_cpf, criterio_inverso)
    values (documento, grupo, numero, data_vigencia, cnpj,
            coalesce(stored_iae_generalidade_docto_diversos_cnpj.criterio_inverso, false));
  elsif tipo = 'E' then
    delete from dbo.generalidade_docto_diversos_cnpj c
     where c.sig_grupocliente = grupo and c.seq_generalidade = numero and c.vigencia = data_vigencia
       and c.id_docto = documento and c.codigo_cnpj_cpf = cnpj;
    if not found then
      raise exception 'CNPJ % não cadastrado nas exceções deste documento.', cnpj;
    end if;
  else
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
end;
$$;
