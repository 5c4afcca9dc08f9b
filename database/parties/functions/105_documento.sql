-- Whether a bare tax id has the right check digits, by the same rule as the client screen: a CPF
-- is 11 digits, a CNPJ 12 digits or upper-case letters followed by 2 digits; each check digit
-- is modulo 11 of the characters before it (a character weighs its code minus that of "0", so
-- "A" weighs 17), 0 for a remainder below 2, else 11 minus it; an id whose characters are all
-- the same is refused.

-- One check digit: modulo 11 of the first cardinality(pesos) characters of the id.
create function dbo.digito_modulo11(codigo varchar, pesos integer[]) returns integer
language sql immutable strict as $$
  select case when soma % 11 < 2 then 0 else 11 - soma % 11 end
    from (select sum((ascii(substr(codigo, i, 1)) - 48) * pesos[i]) as soma
            from generate_subscripts(pesos, 1) as i) s
$$;

create function dbo.cnpj_cpf_valido(codigo varchar) returns boolean
language plpgsql immutable as $$
declare
  pesos1 integer[];
  pesos2 integer[];
  n integer := length(codigo);
begin
  if codigo ~ '^[0-9]{11}$' then
    pesos1 := array[10, 9, 8, 7, 6, 5, 4, 3, 2];
    pesos2 := array[11, 10, 9, 8, 7, 6, 5, 4, 3, 2];
  elsif codigo ~ '^[0-9A-Z]{12}[0-9]{2}$' then
    pesos1 := array[5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2];
    pesos2 := array[6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2];
  else
    return false;
  end if;
  return codigo <> repeat(left(codigo, 1), n)
     and dbo.digito_modulo11(codigo, pesos1) = ascii(substr(codigo, n - 1, 1)) - 48
     and dbo.digito_modulo11(codigo, pesos2) = ascii(substr(codigo, n, 1)) - 48;
end;
$$;
