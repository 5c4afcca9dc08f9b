-- Service invoices (NF): the record procedures of header and items, the tie to a customer
-- invoice and the first-print stamp.

-- The NF's ISS and INSS from its total, its service's rates and the two withholding flags
-- (a flag off: that amount is 0; rates and ISS code are kept as the service has them).
create function dbo.nota_fiscal_calcula_impostos(id_nf integer)
returns void
language plpgsql as $$
begin
  update dbo.nota_fiscal n
     set aliquota_iss = s.aliquota_iss,
         codigo_iss = s.codigo_iss,
         valor_iss = case when n.calc_iss then round(n.vlrtot_nf * s.aliquota_iss / 100, 2) else 0 end,
         valor_inss = case when n.calc_inss then round(n.vlrtot_nf * s.aliquota_inss / 100, 2) else 0 end
    from dbo.nota_fiscal_servico s
   where n.id = nota_fiscal_calcula_impostos.id_nf and s.codigo = n.prestserv;
end;
$$;

-- Keeps the fiscal line the invoice print reads (dbo.nota_fiscal_fatura) equal to the NF: one
-- row while the NF is tied to an invoice and not cancelled, none otherwise.
create function dbo.nota_fiscal_sincroniza_fatura(id_nf integer)
returns void
language plpgsql as $$
declare
  n dbo.nota_fiscal;
begin
  select * into n from dbo.nota_fiscal x where x.id = nota_fiscal_sincroniza_fatura.id_nf;
  delete from dbo.nota_fiscal_fatura f
   where f.num_nf = n.num_nf and f.cod_grupoempresa = n.cod_grupoempresa
     and coalesce(f.serie_nf, '') = n.serie_nf;
  if n.num_fat is not null and n.tp_cancelado = 'N' then
    insert into dbo.nota_fiscal_fatura (num_nf, serie_nf, cnpj, cod_grupoempresa, num_fat, cod_grupoempresa_fat,
                                        aliquota_iss, codigo_iss, valor_iss, valor_inss)
    values (n.num_nf, n.serie_nf, n.cnpj, n.cod_grupoempresa, n.num_fat, n.cod_grupoempresa_fat,
            n.aliquota_iss, n.codigo_iss, n.valor_iss, n.valor_inss);
  end if;
end;
$$;

-- Unties the service invoices of a customer invoice whose value changed (an ND added or taken
-- off): the NF no longer states what the invoice bills. Returns the NFs untied.
create function dbo.desatrela_notas_fiscais_fatura(grupo_fat integer, numero_fat integer)
returns integer
language plpgsql as $$
declare
  nf record;
  desatreladas integer := 0;
begin
  for nf in
    update dbo.nota_fiscal n set num_fat = null, cod_grupoempresa_fat = null
     where n.cod_grupoempresa_fat = grupo_fat and n.num_fat = numero_fat
    returning n.id
  loop
    perform dbo.nota_fiscal_sincroniza_fatura(nf.id);
    desatreladas := desatreladas + 1;
  end loop;
  delete from dbo.nota_fiscal_fatura f where f.cod_grupoempresa_fat = grupo_fat and f.num_fat = numero_fat;
  return desatreladas;
end;
$$;

-- Why an NF cannot be tied to an invoice (empty text: it can): the invoice must exist and not be
-- cancelled, bill the NF's client, have a net amount (gross less discount) equal to the NF total
-- at two decimals, and carry no other live NF.
create function dbo.nota_fiscal_recusa_fatura(id_nf integer, grupo_fat integer, numero_fat integer)
returns text
language plpgsql as $$
declare
  n dbo.nota_fiscal;
  f dbo.fatura;
  outra integer;
begin
  select * into n from dbo.nota_fiscal x where x.id = nota_fiscal_recusa_fatura.id_nf;
  select * into f from dbo.fatura x
   where x.cod_grupoempresa = grupo_fat and x.numero_fat = nota_fiscal_recusa_fatura.numero_fat
     for update;
  if not found then
    return format('Fatura %s não cadastrada!', numero_fat);
  end if;
  if f.status_pcbi = 'C' then
    return format('A Fatura %s está cancelada!', numero_fat);
  end if;
  if f.cod_cnpj_cpf <> n.cnpj then
    return format('O Cliente da Nota Fiscal não é o da Fatura %s!', numero_fat);
  end if;
  if round(f.tot_bruto - f.desconto, 2) <> round(n.vlrtot_nf, 2) then
    return format('O valor da Nota Fiscal (%s) difere do líquido da Fatura %s (%s)!',
                  to_char(round(n.vlrtot_nf, 2), 'FM999999999990.00'), numero_fat,
                  to_char(round(f.tot_bruto - f.desconto, 2), 'FM999999999990.00'));
  end if;
  select x.num_nf into outra from dbo.nota_fiscal x
   where x.cod_grupoempresa_fat = grupo_fat and x.num_fat = nota_fiscal_recusa_fatura.numero_fat
     and x.tp_cancelado = 'N' and x.id <> n.id
   limit 1;
  if outra is not null then
    return format('A Fatura %s já possui a Nota Fiscal %s!', numero_fat, outra);
  end if;
  return '';
end;
$$;

-- The NF record procedure. "I" writes a new NF (a number left 0 takes the next of its group and
-- series from the counter row; the series is the group's when not given), "A" changes one, "E"
-- reverses it (cancelled, freed from its invoice), "F" ties it to the invoice in num_fat /
-- cod_grupoempresa_fat and gives the invoice the NF's issue date. "I" and "A" tie it as well when
-- an invoice is sent and it agrees with it (otherwise it stays as it was, for the screen's close
-- check). The operator is the session's user; ISS and INSS are computed here; the group must be
-- one that issues NFs. Errors of "I", "A", "E" are raised; the refusal of a tie comes back in
-- `erro` (empty: tied, or nothing to tie).
create function dbo.stproc_iae_nota_fiscal(
  tipo                  varchar(1),
  cod_grupoempresa      integer,
  num_nf                integer,
  siglaaerea            varchar(3),
  cnpj                  varchar(14),
  condpagto             varchar(30),
  natuoper              integer,
  prestserv             integer,
  vlrtot_nf             numeric(19,4),
  data_emissao          timestamp,
  obscabecalho          varchar(255),
  obsrodape             varchar(50),
  operador              varchar(10),
  calc_iss              boolean,
  calc_inss             boolean,
  num_fat               integer,
  cod_grupoempresa_fat  integer,
  serie_nf              varchar(3),
  cod_cidade_evento     integer,
  out erro              text,
  out retornaid         integer)
language plpgsql as $$
declare
  usuario varchar(10) := left(dbo.getusuariosessao(), 10);
  serie varchar(3) := coalesce(nullif(btrim(stproc_iae_nota_fiscal.serie_nf), ''),
                               (select g.serie_nf from dbo.grupoempresa g where g.codigo = stproc_iae_nota_fiscal.cod_grupoempresa), '');
  numero integer := nullif(stproc_iae_nota_fiscal.num_nf, 0);
  fat integer := nullif(stproc_iae_nota_fiscal.num_fat, 0);
  grupo_fat integer := case when nullif(stproc_iae_nota_fiscal.num_fat, 0) is null then null
                            else stproc_iae_nota_fiscal.cod_grupoempresa_fat end;
  n dbo.nota_fiscal;
begin
  erro := '';
  if tipo = 'I' and not coalesce((select g.permite_emitir_nfs from dbo.grupoempresa g
                                   where g.codigo = stproc_iae_nota_fiscal.cod_grupoempresa), false) then
    raise exception 'O Grupo Empresa % não emite Notas Fiscais!', stproc_iae_nota_fiscal.cod_grupoempresa;
  end if;
  if tipo = 'I' then
    if numero is null then
      insert into dbo.nota_fiscal_numero as c (cod_grupoempresa, serie_nf, ultimo)
      values (stproc_iae_nota_fiscal.cod_grupoempresa, serie, 1)
      on conflict on constraint nota_fiscal_numero_pkey do update set ultimo = c.ultimo + 1
      returning c.ultimo into numero;
    end if;
    if exists (select 1 from dbo.nota_fiscal x where x.num_nf = numero
                  and x.cod_grupoempresa = stproc_iae_nota_fiscal.cod_grupoempresa and x.serie_nf = serie) then
      raise exception 'Nota Fiscal já cadastrada!';
    end if;
    insert into dbo.nota_fiscal (num_nf, cod_grupoempresa, serie_nf, siglaaerea, cnpj, condpagto, natuoper, prestserv,
                                 vlrtot_nf, data_emissao, obscabecalho, obsrodape, operador, calc_iss, calc_inss,
                                 cod_cidade_evento)
    values (numero, stproc_iae_nota_fiscal.cod_grupoempresa, serie, nullif(btrim(stproc_iae_nota_fiscal.siglaaerea), ''),
            btrim(stproc_iae_nota_fiscal.cnpj), btrim(stproc_iae_nota_fiscal.condpagto), stproc_iae_nota_fiscal.natuoper,
            stproc_iae_nota_fiscal.prestserv, coalesce(stproc_iae_nota_fiscal.vlrtot_nf, 0),
            coalesce(stproc_iae_nota_fiscal.data_emissao, localtimestamp(0)), stproc_iae_nota_fiscal.obscabecalho,
            stproc_iae_nota_fiscal.obsrodape, usuario, coalesce(stproc_iae_nota_fiscal.calc_iss, false),
            coalesce(stproc_iae_nota_fiscal.calc_inss, false), stproc_iae_nota_fiscal.cod_cidade_evento)
    returning * into n;
  else
    select * into n from dbo.nota_fiscal x
     where x.num_nf = numero and x.cod_grupoempresa = stproc_iae_nota_fiscal.cod_grupoempresa and x.serie_nf = serie
       for update;
    if not found then
      raise exception 'Nota Fiscal não cadastrada.';
    end if;
    if n.tp_cancelado = 'S' then
      raise exception 'Nota Fiscal Cancelada!';
    end if;
  end if;

  if tipo = 'A' then
    update dbo.nota_fiscal x
       set siglaaerea = nullif(btrim(stproc_iae_nota_fiscal.siglaaerea), ''), cnpj = btrim(stproc_iae_nota_fiscal.cnpj),
           condpagto = btrim(stproc_iae_nota_fiscal.condpagto), natuoper = stproc_iae_nota_fiscal.natuoper,
           prestserv = stproc_iae_nota_fiscal.prestserv, vlrtot_nf = coalesce(stproc_iae_nota_fiscal.vlrtot_nf, 0),
           data_emissao = coalesce(stproc_iae_nota_fiscal.data_emissao, x.data_emissao),
           obscabecalho = stproc_iae_nota_fiscal.obscabecalho, obsrodape = stproc_iae_nota_fiscal.obsrodape,
           operador = usuario, calc_iss = coalesce(stproc_iae_nota_fiscal.calc_iss, false),
           calc_inss = coalesce(stproc_iae_nota_fiscal.calc_inss, false),
           cod_cidade_evento = stproc_iae_nota_fiscal.cod_cidade_evento
     where x.id = n.id;
  elsif tipo = 'E' then
    update dbo.nota_fiscal x
       set tp_cancelado = 'S', num_fat = null, cod_grupoempresa_fat = null, operador = usuario
     where x.id = n.id;
  elsif tipo not in ('I', 'F') then
    raise exception 'Tipo de operação inválido: %', tipo;
  end if;

  perform dbo.nota_fiscal_calcula_impostos(n.id);
  if tipo <> 'E' and fat is not null then
    erro := dbo.nota_fiscal_recusa_fatura(n.id, grupo_fat, fat);
    if erro = '' then
      update dbo.nota_fiscal x set num_fat = fat, cod_grupoempresa_fat = grupo_fat where x.id = n.id;
      update dbo.fatura f set data_emissao = (select x.data_emissao from dbo.nota_fiscal x where x.id = n.id)
       where f.cod_grupoempresa = grupo_fat and f.numero_fat = fat;
    end if;
  end if;
  perform dbo.nota_fiscal_sincroniza_fatura(n.id);
  retornaid := n.id;
end;
$$;

-- The NF item record procedure: "I" adds an item under its NF (the NF's series; the sequence from
-- the NF's own counter, so a deleted item's number is never given again), "A" changes one, "E"
-- deletes one. An item with quantity and unit value both above 0 is worth their product (a unit
-- value of 0 or less keeps the total typed, a discount line's negative one). The NF total is then
-- the sum of its items, and its taxes and fiscal line follow.
create function dbo.stproc_iae_nota_fiscal_item(
  tipo              varchar(1),
  id_nf             integer,
  num_nf            integer,
  cod_grupoempresa  integer,
  unid              integer,
  qtde              numeric(19,4),
  discriminacao     varchar(50),
  vlrunit           double precision,
  vlrtot            double precision,
  seq               integer,
  serie_nf          varchar(3),
  out retornaseq    integer)
language plpgsql as $$
declare
  n dbo.nota_fiscal;
begin
  if coalesce(qtde, 0) > 0 and coalesce(vlrunit, 0) > 0 then
    vlrtot := vlrunit * qtde::double precision;
  end if;
  select * into n from dbo.nota_fiscal x where x.id = stproc_iae_nota_fiscal_item.id_nf for update;
  if not found then
    raise exception 'Nota Fiscal não cadastrada.';
  end if;
  if n.tp_cancelado = 'S' then
    raise exception 'Nota Fiscal Cancelada!';
  end if;
  if tipo <> 'E' and coalesce(btrim(discriminacao), '') = '' then
    raise exception 'Campo em vermelho obrigatório';
  end if;
  if tipo = 'I' then
    update dbo.nota_fiscal x set ultimo_seq = x.ultimo_seq + 1 where x.id = n.id returning x.ultimo_seq into retornaseq;
    insert into dbo.nota_fiscal_item (id_nf, num_nf, cod_grupoempresa, serie_nf, seq, unid, qtde, discriminacao, vlrunit, vlrtot)
    values (n.id, n.num_nf, n.cod_grupoempresa, n.serie_nf, retornaseq, stproc_iae_nota_fiscal_item.unid,
            stproc_iae_nota_fiscal_item.qtde, btrim(stproc_iae_nota_fiscal_item.discriminacao),
            stproc_iae_nota_fiscal_item.vlrunit, coalesce(stproc_iae_nota_fiscal_item.vlrtot, 0));
  elsif tipo = 'A' then
    update dbo.nota_fiscal_item i
       set unid = stproc_iae_nota_fiscal_item.unid, qtde = stproc_iae_nota_fiscal_item.qtde,
           discriminacao = btrim(stproc_iae_nota_fiscal_item.discriminacao), vlrunit = stproc_iae_nota_fiscal_item.vlrunit,
           vlrtot = coalesce(stproc_iae_nota_fiscal_item.vlrtot, 0)
     where i.id_nf = n.id and i.seq = stproc_iae_nota_fiscal_item.seq;
    if not found then
      raise exception 'Item da Nota Fiscal não cadastrado.';
    end if;
    retornaseq := seq;
  elsif tipo = 'E' then
    delete from dbo.nota_fiscal_item i where i.id_nf = n.id and i.seq = stproc_iae_nota_fiscal_item.seq;
    retornaseq := seq;
  else
    raise exception 'Tipo de operação inválido: %', tipo;
  end if;
  update dbo.nota_fiscal x
     set vlrtot_nf = coalesce((select sum(i.vlrtot) from dbo.nota_fiscal_item i where i.id_nf = n.id), 0),
         operador = left(dbo.getusuariosessao(), 10)
   where x.id = n.id;
  perform dbo.nota_fiscal_calcula_impostos(n.id);
  perform dbo.nota_fiscal_sincroniza_fatura(n.id);
end;
$$;

-- Stamps the NF's first print with the server's clock and the session user's id; later prints
-- leave the stamp as it is.
create function dbo.nota_fiscal_marca_impressao(num_nf integer, cod_grupoempresa integer, serie_nf varchar)
returns void
language plpgsql as $$
declare
  quem record;
begin
  select * into quem from dbo.identidade_sessao();
  update dbo.nota_fiscal n
     set data_acao_impressao = localtimestamp(0),
         id_usuario_impressao = (select m.id_usuario from dbo.modulousua m
                                  where m.cod_grupoempresa = quem.cod_grupoempresa
                                    and upper(m.usuario) = upper(quem.usuario) limit 1)
   where n.num_nf = nota_fiscal_marca_impressao.num_nf
     and n.cod_grupoempresa = nota_fiscal_marca_impressao.cod_grupoempresa
     and n.serie_nf = coalesce(nota_fiscal_marca_impressao.serie_nf, '')
     and n.data_acao_impressao is null;
end;
$$;
