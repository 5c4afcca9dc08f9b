-- Every table exists by now (the functions phase follows the tables of every area): no numeric
-- column takes NaN or an infinity (see core/types/100_valores_aceitos.sql).
select dbo.exige_numeros_finitos();
